<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>wb::AccessibleNames</name>
    <message>
        <source>Data base table</source>
        <translation>Таблица базы данных</translation>
    </message>
    <message>
        <source>Row 0 holds the column names, the rows below the values</source>
        <translation>В строке 0 имена столбцов, ниже значения</translation>
    </message>
    <message>
        <source>Column of the schedule</source>
        <translation>Столбец графика</translation>
    </message>
    <message>
        <source>Column of the phase portrait</source>
        <translation>Столбец фазового портрета</translation>
    </message>
    <message>
        <source>Column on the X axis</source>
        <translation>Столбец по оси X</translation>
    </message>
    <message>
        <source>Column on the Y axis</source>
        <translation>Столбец по оси Y</translation>
    </message>
    <message>
        <source>Column of schedule 1</source>
        <translation>Столбец графика 1</translation>
    </message>
    <message>
        <source>Column of schedule 2</source>
        <translation>Столбец графика 2</translation>
    </message>
    <message>
        <source>Column of schedule 3</source>
        <translation>Столбец графика 3</translation>
    </message>
    <message>
        <source>Column of schedule 4</source>
        <translation>Столбец графика 4</translation>
    </message>
    <message>
        <source>Column of schedule 5</source>
        <translation>Столбец графика 5</translation>
    </message>
    <message>
        <source>LSM degree</source>
        <translation>Степень МНК</translation>
    </message>
    <message>
        <source>Tail length</source>
        <translation>Длина следа</translation>
    </message>
    <message>
        <source>Schedules</source>
        <translation>Графики</translation>
    </message>
    <message>
        <source>Phase portrait</source>
        <translation>Фазовый портрет</translation>
    </message>
    <message>
        <source>Schedules of the phase portrait</source>
        <translation>Графики фазового портрета</translation>
    </message>
    <message>
        <source>Pseudo-phase portrait</source>
        <translation>Псевдофазовый портрет</translation>
    </message>
    <message>
        <source>Schedules of the pseudo-phase portrait</source>
        <translation>Графики псевдофазового портрета</translation>
    </message>
    <message>
        <source>Schedule 1</source>
        <translation>График 1</translation>
    </message>
    <message>
        <source>Schedule 2</source>
        <translation>График 2</translation>
    </message>
    <message>
        <source>Schedule 3</source>
        <translation>График 3</translation>
    </message>
    <message>
        <source>Schedule 4</source>
        <translation>График 4</translation>
    </message>
    <message>
        <source>Schedule 5</source>
        <translation>График 5</translation>
    </message>
    <message>
        <source>%1 ms a point</source>
        <translation>%1 мс на точку</translation>
    </message>
    <message>
        <source>Progress of the construction</source>
        <translation>Ход построения</translation>
    </message>
    <message>
        <source>One more</source>
        <translation>На единицу больше</translation>
    </message>
    <message>
        <source>One less</source>
        <translation>На единицу меньше</translation>
    </message>
    <message>
        <source>The workbench&apos;s picture</source>
        <translation>Картинка рабочего места</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
    <message>
        <source>Statistics of the column and the curve</source>
        <translation>Статистика столбца и кривой</translation>
    </message>
    <message>
        <source>Parameter of the smoothing</source>
        <translation>Параметр сглаживания</translation>
    </message>
    <message>
        <source>Second parameter of the smoothing</source>
        <translation>Второй параметр сглаживания</translation>
    </message>
    <message>
        <source>Seconds kept in view</source>
        <translation>Секунды в поле зрения</translation>
    </message>
    <message>
        <source>Sample interval in seconds</source>
        <translation>Интервал отсчётов в секундах</translation>
    </message>
    <message>
        <source>Time column</source>
        <translation>Столбец времени</translation>
    </message>
</context>
<context>
    <name>wb::FilterBox</name>
    <message>
        <source>Moving average</source>
        <translation>Среднее</translation>
    </message>
    <message>
        <source>Running median</source>
        <translation>Медиана</translation>
    </message>
    <message>
        <source>Savitzky-Golay</source>
        <translation>Савицкого-Голея</translation>
    </message>
    <message>
        <source>Low-pass</source>
        <translation>Фильтр НЧ</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Фильтр</translation>
    </message>
    <message>
        <source>Window: samples (odd)</source>
        <translation>Окно: отсчёты (нечётное)</translation>
    </message>
    <message>
        <source>Order: of the polynomial, or of the low-pass</source>
        <translation>Порядок: многочлена или фильтра НЧ</translation>
    </message>
    <message>
        <source>Cut-off frequency</source>
        <translation>Частота среза</translation>
    </message>
    <message>
        <source> Hz</source>
        <translation> Гц</translation>
    </message>
</context>
<context>
    <name>wb::FrequencyPage</name>
    <message>
        <source>(interval)</source>
        <translation>(интервал)</translation>
    </message>
    <message>
        <source>Column</source>
        <translation>Столбец</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Spectral window</source>
        <translation>Спектральное окно</translation>
    </message>
    <message>
        <source>Segment</source>
        <translation>Сегмент</translation>
    </message>
    <message>
        <source>Interval, s</source>
        <translation>Интервал, с</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>LSM</source>
        <translation>МНК</translation>
    </message>
    <message>
        <source>Spline</source>
        <translation>Сплайн</translation>
    </message>
    <message>
        <source>Moving average</source>
        <translation>Скользящее среднее</translation>
    </message>
    <message>
        <source>Median</source>
        <translation>Медиана</translation>
    </message>
    <message>
        <source>Savitzky-Golay</source>
        <translation>Савицкого-Голея</translation>
    </message>
    <message>
        <source>Low-pass</source>
        <translation>Фильтр нижних частот</translation>
    </message>
    <message>
        <source>Rectangular</source>
        <translation>Прямоугольное</translation>
    </message>
    <message>
        <source>Hann</source>
        <translation>Ханна</translation>
    </message>
    <message>
        <source>Hamming</source>
        <translation>Хэмминга</translation>
    </message>
    <message>
        <source>Blackman-Harris</source>
        <translation>Блэкмана-Харриса</translation>
    </message>
    <message>
        <source>Welch density</source>
        <translation>Плотность по Уэлчу</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>дБ</translation>
    </message>
    <message>
        <source>Logarithmic frequency</source>
        <translation>Логарифмическая частота</translation>
    </message>
    <message>
        <source>Construct</source>
        <translation>Построить</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Curve</source>
        <translation>Кривая</translation>
    </message>
    <message>
        <source>Degree</source>
        <translation>Степень</translation>
    </message>
    <message>
        <source>Window, samples</source>
        <translation>Окно, отсчётов</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Порядок</translation>
    </message>
    <message>
        <source>Polynomial order</source>
        <translation>Порядок полинома</translation>
    </message>
    <message>
        <source>Cut-off, Hz</source>
        <translation>Частота среза, Гц</translation>
    </message>
    <message>
        <source>There is no column to take the spectrum of: open a data base.</source>
        <translation>Нет столбца для спектра: откройте базу данных.</translation>
    </message>
    <message>
        <source>Peak: %1 Hz, %2</source>
        <translation>Пик: %1 Гц, %2</translation>
    </message>
</context>
<context>
    <name>wb::Messages</name>
    <message>
        <source>There are no curves on this tab to export: construct one first.</source>
        <translation>На этой вкладке нет кривых для экспорта: сначала постройте кривую.</translation>
    </message>
    <message>
        <source>Export curves</source>
        <translation>Экспорт кривых</translation>
    </message>
    <message>
        <source>CSV file</source>
        <translation>Файл CSV</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be opened here: the workbench opens data bases (.kvb), text files (.txt), spreadsheets (.xls, .xlsx), delimited text (.csv, .tsv) and projects (.kvp).</source>
        <translation>«%1» здесь не открыть: рабочее место открывает базы данных (.kvb), текстовые файлы (.txt), электронные таблицы (.xls, .xlsx), текст с разделителями (.csv, .tsv) и проекты (.kvp).</translation>
    </message>
    <message>
        <source>CSV files</source>
        <translation>Файлы CSV</translation>
    </message>
    <message>
        <source>Unknown file type.</source>
        <translation>Неизвестный тип файла.</translation>
    </message>
    <message>
        <source>There is no printer installed: the chart cannot be printed.</source>
        <translation>Принтер не установлен: график нельзя напечатать.</translation>
    </message>
    <message>
        <source>line %1: The project names column %2, but the table has only %3 column(s), numbered from 0. That construction is skipped.</source>
        <translation>строка %1: в проекте указан столбец %2, а в таблице столбцов только %3 (нумерация с 0). Это построение пропущено.</translation>
    </message>
    <message>
        <source>line %1: The project gives the least-squares degree %2, outside %3 to %4. That construction is skipped.</source>
        <translation>строка %1: в проекте степень МНК %2, вне пределов от %3 до %4. Это построение пропущено.</translation>
    </message>
    <message>
        <source>PNG picture</source>
        <translation>Рисунок PNG</translation>
    </message>
    <message>
        <source>SVG picture</source>
        <translation>Рисунок SVG</translation>
    </message>
    <message>
        <source>PDF document</source>
        <translation>Документ PDF</translation>
    </message>
    <message>
        <source>Time (s)</source>
        <translation>Время (с)</translation>
    </message>
    <message>
        <source>original</source>
        <translation>исходные</translation>
    </message>
    <message>
        <source>smoothed</source>
        <translation>сглаженные</translation>
    </message>
    <message>
        <source>unsmoothed</source>
        <translation>несглаженные</translation>
    </message>
    <message>
        <source>derivative</source>
        <translation>производная</translation>
    </message>
    <message>
        <source>on the chart</source>
        <translation>на графике</translation>
    </message>
    <message>
        <source>The column %1 holds more than %2 numbers: it cannot be constructed (at most %2 numbers are drawn).</source>
        <translation>В столбце %1 больше %2 чисел: его нельзя построить (строится не больше %2 чисел).</translation>
    </message>
    <message>
        <source>The columns %1 hold more than %2 numbers: they cannot be constructed (at most %2 numbers are drawn).</source>
        <translation>В столбцах %1 больше %2 чисел: их нельзя построить (строится не больше %2 чисел).</translation>
    </message>
    <message>
        <source>There is no spectrum on this tab to export: construct one first.</source>
        <translation>На этой вкладке нет спектра для экспорта: сначала постройте спектр.</translation>
    </message>
    <message>
        <source>per s</source>
        <translation>в секунду</translation>
    </message>
</context>
<context>
    <name>wb::OwnTexts</name>
    <message>
        <source>Reload</source>
        <translation>Обновить</translation>
    </message>
    <message>
        <source>Read the open file again</source>
        <translation>Прочитать открытый файл заново</translation>
    </message>
    <message>
        <source>Reload when the file changes</source>
        <translation>Обновлять при изменении файла</translation>
    </message>
    <message>
        <source>&amp;Copy chart</source>
        <translation>&amp;Копировать график</translation>
    </message>
    <message>
        <source>&amp;Export curves…</source>
        <translation>&amp;Экспорт кривых…</translation>
    </message>
    <message>
        <source>Pin cursor</source>
        <translation>Закрепить курсор</translation>
    </message>
    <message>
        <source>Remove cursors</source>
        <translation>Убрать курсоры</translation>
    </message>
    <message>
        <source>Tail</source>
        <translation>След</translation>
    </message>
    <message>
        <source>Tail of a running portrait</source>
        <translation>След портрета при анимации</translation>
    </message>
    <message>
        <source>Phase portrait</source>
        <translation>Фазовый портрет</translation>
    </message>
    <message>
        <source>Pseudo-phase portait</source>
        <translation>Псевдофазовый портрет</translation>
    </message>
    <message>
        <source>Copy statistics</source>
        <translation>Копировать статистику</translation>
    </message>
    <message>
        <source>Spectrum</source>
        <translation>Спектр</translation>
    </message>
    <message>
        <source>Long records</source>
        <translation>Длинные записи</translation>
    </message>
    <message>
        <source>Use every number of a column, up to 100 million, not only 65535</source>
        <translation>Использовать все числа столбца, до 100 миллионов, а не только 65535</translation>
    </message>
    <message>
        <source>Follow</source>
        <translation>Следить</translation>
    </message>
    <message>
        <source>Keep the last seconds of the curves in view as rows arrive</source>
        <translation>Показывать последние секунды кривых по мере прихода строк</translation>
    </message>
    <message>
        <source> s</source>
        <translation> с</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>Время</translation>
    </message>
    <message>
        <source>Sample interval, s</source>
        <translation>Интервал отсчётов, с</translation>
    </message>
    <message>
        <source>Time from the column</source>
        <translation>Время из столбца</translation>
    </message>
    <message>
        <source>Numbers on the time axis of the schedules</source>
        <translation>Числа на оси времени графиков</translation>
    </message>
    <message>
        <source>The sample interval is a number of seconds above zero, not &quot;%1&quot;.</source>
        <translation>Интервал отсчётов — число секунд больше нуля, а не «%1».</translation>
    </message>
    <message>
        <source>The sample interval of %1 s is used.</source>
        <translation>Используется интервал отсчётов %1 с.</translation>
    </message>
    <message>
        <source>There is no time column to take: open a data base with one.</source>
        <translation>Нет столбца времени: откройте базу данных, в которой он есть.</translation>
    </message>
    <message>
        <source>The column &quot;%1&quot; cannot give the time: %2</source>
        <translation>Столбец «%1» не может задавать время: %2</translation>
    </message>
</context>
<context>
    <name>wb::Readout</name>
    <message>
        <source>per s</source>
        <translation>в с</translation>
    </message>
</context>
<context>
    <name>wb::TailControls</name>
    <message>
        <source>Points of the trajectory drawn at full strength during an animation</source>
        <translation>Точки траектории, рисуемые в полную силу при анимации</translation>
    </message>
</context>
</TS>
