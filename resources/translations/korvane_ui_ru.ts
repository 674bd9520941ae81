<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>kor</name>
    <message>
        <source>The column holds a value that is not a finite number.</source>
        <translation>В столбце есть значение, которое не является конечным числом.</translation>
    </message>
    <message>
        <source>The window of the %1 must be an odd number from 1 to %2.</source>
        <translation>Окно фильтра «%1» должно быть нечётным числом от 1 до %2.</translation>
    </message>
    <message>
        <source>The polynomial order of the Savitzky-Golay filter must be from 0 to %1 and less than the window.</source>
        <translation>Степень многочлена фильтра Савицкого — Голея должна быть от 0 до %1 и меньше окна.</translation>
    </message>
    <message>
        <source>The derivative of the Savitzky-Golay filter needs a polynomial order of at least 1.</source>
        <translation>Для производной фильтра Савицкого — Голея нужна степень многочлена не меньше 1.</translation>
    </message>
    <message>
        <source>The sample interval must be a number above zero.</source>
        <translation>Шаг отсчётов должен быть числом больше нуля.</translation>
    </message>
    <message>
        <source>The window of the Savitzky-Golay filter is longer than the column (%1 numbers).</source>
        <translation>Окно фильтра Савицкого — Голея длиннее столбца (%1 чисел).</translation>
    </message>
    <message>
        <source>The order of the low-pass filter must be from 1 to %1.</source>
        <translation>Порядок фильтра нижних частот должен быть от 1 до %1.</translation>
    </message>
    <message>
        <source>The cut-off of the low-pass filter must lie above 0 Hz and below %1 Hz, half the sampling rate.</source>
        <translation>Частота среза фильтра нижних частот должна лежать выше 0 Гц и ниже %1 Гц, половины частоты отсчётов.</translation>
    </message>
    <message>
        <source>moving average</source>
        <translation>скользящее среднее</translation>
    </message>
    <message>
        <source>Savitzky-Golay filter</source>
        <translation>фильтр Савицкого — Голея</translation>
    </message>
</context>
<context>
    <name>kor::Chart</name>
    <message>
        <source>point %1, sample %2</source>
        <translation>точка %1, отсчёт %2</translation>
    </message>
    <message>
        <source>sample %1</source>
        <translation>отсчёт %1</translation>
    </message>
    <message>
        <source>point %1</source>
        <translation>точка %1</translation>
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
        <source>The printer could not be started.</source>
        <translation>Не удалось запустить принтер.</translation>
    </message>
    <message>
        <source>The chart could not be printed.</source>
        <translation>Не удалось напечатать график.</translation>
    </message>
    <message>
        <source>Chart</source>
        <translation>График</translation>
    </message>
    <message>
        <source>series %1</source>
        <translation>ряд %1</translation>
    </message>
    <message>
        <source>%1: %2 points, x from %3 to %4, y from %5 to %6</source>
        <translation>%1: точек %2, x от %3 до %4, y от %5 до %6</translation>
    </message>
    <message>
        <source>Nothing is drawn.</source>
        <translation>Ничего не построено.</translation>
    </message>
    <message>
        <source>%1 s</source>
        <translation>%1 с</translation>
    </message>
    <message>
        <source>on the chart %1</source>
        <translation>на графике %1</translation>
    </message>
</context>
<context>
    <name>kor::DelimitedImportDialog</name>
    <message>
        <source>Import text - %1</source>
        <translation>Импорт текста — %1</translation>
    </message>
    <message>
        <source>Semicolon ;</source>
        <translation>Точка с запятой ;</translation>
    </message>
    <message>
        <source>Comma ,</source>
        <translation>Запятая ,</translation>
    </message>
    <message>
        <source>Tab</source>
        <translation>Табуляция</translation>
    </message>
    <message>
        <source>Blanks</source>
        <translation>Пробелы</translation>
    </message>
    <message>
        <source>Point .</source>
        <translation>Точка .</translation>
    </message>
    <message>
        <source>The first row holds the column names</source>
        <translation>В первой строке имена столбцов</translation>
    </message>
    <message>
        <source>The second row holds units</source>
        <translation>Во второй строке единицы измерения</translation>
    </message>
    <message>
        <source>Delimiter:</source>
        <translation>Разделитель:</translation>
    </message>
    <message>
        <source>Decimal mark:</source>
        <translation>Десятичный знак:</translation>
    </message>
    <message>
        <source>Lines passed over at the top:</source>
        <translation>Пропустить строк сверху:</translation>
    </message>
    <message>
        <source>The table:</source>
        <translation>Таблица:</translation>
    </message>
</context>
<context>
    <name>kor::Error</name>
    <message>
        <source>There is no number in column!</source>
        <translation>В столбце нет чисел!</translation>
    </message>
    <message>
        <source>The column holds only one number: a curve needs at least two.</source>
        <translation>В столбце только одно число: для кривой нужно не меньше двух.</translation>
    </message>
    <message>
        <source>The least-squares degree %1 cannot be used: it must lie between 0 and %2.</source>
        <translation>Степень МНК %1 использовать нельзя: она должна лежать между 0 и %2.</translation>
    </message>
    <message>
        <source>A least-squares curve of degree %1 needs at least %2 numbers; the column holds %3.</source>
        <translation>Кривой МНК степени %1 нужно не меньше %2 чисел; в столбце их %3.</translation>
    </message>
    <message>
        <source>The least-squares curve of degree %1 cannot be computed for this column: the calculation overflows or divides by zero. %2</source>
        <translation>Кривую МНК степени %1 для этого столбца вычислить нельзя: в расчёте переполнение или деление на ноль. %2</translation>
    </message>
    <message>
        <source>A spline can be drawn over at most %1 numbers; the column holds %2.</source>
        <translation>Сплайн строится не более чем по %1 числам; в столбце их %2.</translation>
    </message>
    <message>
        <source>The spline cannot be computed for this column: the calculation overflows (its numbers are too large).</source>
        <translation>Сплайн для этого столбца вычислить нельзя: в расчёте переполнение (числа слишком велики).</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a readable bitmap picture: %2</source>
        <translation>«%1» — не читаемый точечный рисунок: %2</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is too large to open: %2 x %3 pixels (at most %4 megapixels)</source>
        <translation>«%1» слишком велик, чтобы открыть: %2 x %3 пикселей (не более %4 мегапикселей)</translation>
    </message>
    <message>
        <source>Out of memory</source>
        <translation>Недостаточно памяти</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a readable picture: %2</source>
        <translation>«%1» — не читаемый рисунок: %2</translation>
    </message>
    <message>
        <source>The file declares %1 %2; at most %3 can be shown.</source>
        <translation>В файле объявлено %1 %2; показать можно не более %3.</translation>
    </message>
    <message>
        <source>a field holds more than 32 million characters, more than can be read here</source>
        <translation>в поле больше 32 миллионов символов, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>a row has more than %1 fields, more than can be read here</source>
        <translation>в строке больше %1 полей, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>the quote that opens in this line is never closed</source>
        <translation>кавычка, открытая в этой строке, нигде не закрыта</translation>
    </message>
    <message>
        <source>the table has more than %1 rows, more than can be read here</source>
        <translation>в таблице больше %1 строк, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>the table has more than %1 columns, more than can be read here</source>
        <translation>в таблице больше %1 столбцов, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>fields are separated by &quot;;&quot;, &quot;,&quot;, a tab or blanks</source>
        <translation>поля разделяются знаком «;», «,», табуляцией или пробелами</translation>
    </message>
    <message>
        <source>the decimal mark is &quot;,&quot; or &quot;.&quot;</source>
        <translation>десятичный знак — «,» или «.»</translation>
    </message>
    <message>
        <source>no table follows the %1 line(s) passed over</source>
        <translation>после пропущенных строк (%1) таблицы нет</translation>
    </message>
    <message>
        <source>it holds NUL bytes, so it is not a text file</source>
        <translation>в нём есть байты NUL, значит, это не текстовый файл</translation>
    </message>
    <message>
        <source>it holds binary data, so it is not a text file</source>
        <translation>в нём двоичные данные, значит, это не текстовый файл</translation>
    </message>
    <message>
        <source>it cannot be opened (%1)</source>
        <translation>его нельзя открыть (%1)</translation>
    </message>
    <message>
        <source>it cannot be read (%1)</source>
        <translation>его нельзя прочитать (%1)</translation>
    </message>
    <message>
        <source>there is not enough memory to read it</source>
        <translation>для чтения не хватает памяти</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>файл пуст</translation>
    </message>
    <message>
        <source>the table uses more than %1 rows, more than can be read here</source>
        <translation>таблица занимает больше %1 строк, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>the table uses more than %1 columns, more than can be read here</source>
        <translation>таблица занимает больше %1 столбцов, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>The %1 axis: its points need finite pixel positions and values.</source>
        <translation>Ось %1: её точкам нужны конечные положения в пикселях и значения.</translation>
    </message>
    <message>
        <source>The %1 axis: its two points lie on the same pixel %2; choose two points apart.</source>
        <translation>Ось %1: обе её точки на одном пикселе %2; выберите две разные точки.</translation>
    </message>
    <message>
        <source>The %1 axis: its two points have the same value %2; give two different values.</source>
        <translation>Ось %1: у обеих её точек одно значение %2; задайте два разных значения.</translation>
    </message>
    <message>
        <source>The %1 axis is logarithmic: its values must be above zero, not %2.</source>
        <translation>Ось %1 логарифмическая: её значения должны быть больше нуля, а не %2.</translation>
    </message>
    <message>
        <source>List index out of bounds (%1)</source>
        <translation>Индекс списка вне границ (%1)</translation>
    </message>
    <message>
        <source>%1 is empty.</source>
        <translation>%1 пуст.</translation>
    </message>
    <message>
        <source>%1, line %2: %3</source>
        <translation>%1, строка %2: %3</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value</source>
        <translation>«%1» — недопустимое число с плавающей точкой</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>«%1» — недопустимое целое число</translation>
    </message>
    <message>
        <source>Spreadsheets cannot be read or written: the spreadsheet library of the suite cannot be loaded (%1).</source>
        <translation>Электронные таблицы нельзя читать и записывать: библиотеку электронных таблиц не удаётся загрузить (%1).</translation>
    </message>
    <message>
        <source>the sheet uses more than %1 rows, more than can be read here</source>
        <translation>лист занимает больше %1 строк, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>the sheet uses more than %1 columns, more than can be read here</source>
        <translation>лист занимает больше %1 столбцов, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>the sheet has more than %1 cells holding a value, more than can be read here</source>
        <translation>на листе больше %1 непустых ячеек, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>the sheet&apos;s cells show more than %1 characters in all (a shared text counts in every cell that shows it), more than can be read here</source>
        <translation>ячейки листа показывают всего больше %1 символов (общий текст считается в каждой ячейке, где он виден), больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>the sheet&apos;s bands together pass the budget</source>
        <translation>полосы листа вместе превышают допустимый объём</translation>
    </message>
    <message>
        <source>the workbook&apos;s shared strings hold more than %1 texts or %2 characters, more than can be read here</source>
        <translation>в общих строках книги больше %1 текстов или %2 символов, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>it is an empty ZIP archive</source>
        <translation>это пустой архив ZIP</translation>
    </message>
    <message>
        <source>it is neither an .xlsx workbook nor an .xls workbook</source>
        <translation>это не книга .xlsx и не книга .xls</translation>
    </message>
    <message>
        <source>Cannot read spreadsheet &quot;%1&quot;: %2.</source>
        <translation>Не удаётся прочитать электронную таблицу «%1»: %2.</translation>
    </message>
    <message>
        <source>a sheet holds at most %1 rows and %2 columns</source>
        <translation>на листе не больше %1 строк и %2 столбцов</translation>
    </message>
    <message>
        <source>Cannot write spreadsheet &quot;%1&quot;: there is not enough memory to write it.</source>
        <translation>Не удаётся записать электронную таблицу «%1»: для записи не хватает памяти.</translation>
    </message>
    <message>
        <source>Cannot write spreadsheet &quot;%1&quot;: %2.</source>
        <translation>Не удаётся записать электронную таблицу «%1»: %2.</translation>
    </message>
    <message>
        <source>its compound document header is damaged (%1)</source>
        <translation>заголовок составного документа повреждён (%1)</translation>
    </message>
    <message>
        <source>its workbook stream holds records that cannot be read (damaged, or beyond what the .xls reader takes)</source>
        <translation>в потоке книги записи, которые нельзя прочитать (повреждены или вне того, что читает модуль .xls)</translation>
    </message>
    <message>
        <source>the workbook is protected by a password</source>
        <translation>книга защищена паролем</translation>
    </message>
    <message>
        <source>the workbook holds no worksheet (its workbook stream lists no sheet)</source>
        <translation>в книге нет рабочего листа (в потоке книги не указан ни один лист)</translation>
    </message>
    <message>
        <source>cell %1 holds a value that is not a number (%2)</source>
        <translation>в ячейке %1 значение, которое не является числом (%2)</translation>
    </message>
    <message>
        <source>it is damaged beyond reading (the .xls reader gave up on it)</source>
        <translation>файл повреждён так, что не читается (модуль .xls отказался от него)</translation>
    </message>
    <message>
        <source>an .xls workbook of more than %1 MB is not read</source>
        <translation>книга .xls больше %1 МБ не читается</translation>
    </message>
    <message>
        <source>it cannot be read: %1</source>
        <translation>его нельзя прочитать: %1</translation>
    </message>
    <message>
        <source>the part %1 is not well-formed XML (line %2: %3)</source>
        <translation>часть %1 — неправильный XML (строка %2: %3)</translation>
    </message>
    <message>
        <source>the part %1 is encrypted</source>
        <translation>часть %1 зашифрована</translation>
    </message>
    <message>
        <source>the part %1 is packed by a method that cannot be read</source>
        <translation>часть %1 упакована методом, который нельзя прочитать</translation>
    </message>
    <message>
        <source>the part %1 cannot be opened (%2)</source>
        <translation>часть %1 нельзя открыть (%2)</translation>
    </message>
    <message>
        <source>the part %1 is damaged (its contents do not match the archive&apos;s record)</source>
        <translation>часть %1 повреждена (её содержимое не совпадает с записью архива)</translation>
    </message>
    <message>
        <source>the part %1 cannot be unpacked (%2)</source>
        <translation>часть %1 нельзя распаковать (%2)</translation>
    </message>
    <message>
        <source>the part %1 is damaged (it unpacks to %2 bytes, the archive records %3)</source>
        <translation>часть %1 повреждена (распаковывается в %2 байт, в архиве записано %3)</translation>
    </message>
    <message>
        <source>the part %1 unpacks to more than %2; it is refused</source>
        <translation>часть %1 распаковывается больше чем в %2; она отклонена</translation>
    </message>
    <message>
        <source>the workbook unpacks to more than %1; it is refused</source>
        <translation>книга распаковывается больше чем в %1; она отклонена</translation>
    </message>
    <message>
        <source>the part %1 is damaged (%2)</source>
        <translation>часть %1 повреждена (%2)</translation>
    </message>
    <message>
        <source>the part %1 is missing</source>
        <translation>части %1 нет</translation>
    </message>
    <message>
        <source>the part %1 lists more than %2 %3; it is refused</source>
        <translation>в части %1 больше %2 %3; она отклонена</translation>
    </message>
    <message>
        <source>the workbook part&apos;s name points outside the workbook</source>
        <translation>имя части книги указывает за пределы книги</translation>
    </message>
    <message>
        <source>it holds no workbook part (%1 is missing)</source>
        <translation>в нём нет части книги (нет %1)</translation>
    </message>
    <message>
        <source>the worksheet &quot;%1&quot; points outside the workbook</source>
        <translation>рабочий лист «%1» указывает за пределы книги</translation>
    </message>
    <message>
        <source>the workbook holds no worksheet (its sheet list is empty)</source>
        <translation>в книге нет рабочего листа (список листов пуст)</translation>
    </message>
    <message>
        <source>the workbook holds no worksheet (none of its %1 sheets is a worksheet)</source>
        <translation>в книге нет рабочего листа (ни один из её листов (%1) не рабочий)</translation>
    </message>
    <message>
        <source>the band does not start and end among the rows</source>
        <translation>полоса не начинается и не кончается на строках</translation>
    </message>
    <message>
        <source>the part %1 %2 (line %3)</source>
        <translation>часть %1: %2 (строка %3)</translation>
    </message>
    <message>
        <source>the part %1 holds a document type declaration, which a workbook never needs; the file is refused</source>
        <translation>в части %1 объявление типа документа, которое книге никогда не нужно; файл отклонён</translation>
    </message>
    <message>
        <source>the part %1 is written in the character set %2, which cannot be read</source>
        <translation>часть %1 записана в кодировке %2, которую нельзя прочитать</translation>
    </message>
    <message>
        <source>the workbook would take 4 GB or more, more than can be written here</source>
        <translation>книга заняла бы 4 ГБ или больше, больше, чем можно записать</translation>
    </message>
    <message>
        <source>the workbook&apos;s part %1 cannot be compressed</source>
        <translation>часть книги %1 нельзя сжать</translation>
    </message>
    <message>
        <source>cell %1 holds more than 32767 characters, more than a sheet cell can</source>
        <translation>в ячейке %1 больше 32767 символов, больше, чем вмещает ячейка листа</translation>
    </message>
    <message>
        <source>the workbook&apos;s part xl/worksheets/sheet1.xml cannot be compressed</source>
        <translation>часть книги xl/worksheets/sheet1.xml нельзя сжать</translation>
    </message>
    <message>
        <source>the workbook was not put together whole</source>
        <translation>книга не собрана целиком</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is too large to open: a %2 of %3 x %4 pixels needs about %5 MB to read, more than the %6 MB a picture may take</source>
        <translation>«%1» слишком велик, чтобы открыть: для %2 размером %3 x %4 пикселей нужно около %5 МБ, больше, чем %6 МБ, отведённых на рисунок</translation>
    </message>
    <message>
        <source>%1-bit bitmap</source>
        <translation>%1-битного точечного рисунка</translation>
    </message>
    <message>
        <source>it is not a BMP, PNG, JPEG or GIF file</source>
        <translation>это не файл BMP, PNG, JPEG или GIF</translation>
    </message>
    <message>
        <source>the picture has no pixels</source>
        <translation>в рисунке нет пикселей</translation>
    </message>
    <message>
        <source>the file ends before its picture does</source>
        <translation>файл кончается раньше рисунка</translation>
    </message>
    <message>
        <source>its data is damaged (%1)</source>
        <translation>его данные повреждены (%1)</translation>
    </message>
    <message>
        <source>Cannot read the text table &quot;%1&quot;: %2%3.</source>
        <translation>Не удаётся прочитать текстовую таблицу «%1»: %2%3.</translation>
    </message>
    <message>
        <source>The %1 axis: its point at pixel %2 lies outside the picture (pixels 0 to %3).</source>
        <translation>Ось %1: её точка на пикселе %2 лежит вне рисунка (пиксели от 0 до %3).</translation>
    </message>
    <message>
        <source>The %1 axis: its points %2 and %3 give values beyond the finite numbers at the picture&apos;s edges; give values closer together.</source>
        <translation>Ось %1: её точки %2 и %3 дают на краях рисунка значения за пределами конечных чисел; задайте значения поближе друг к другу.</translation>
    </message>
    <message>
        <source>The calibration gives a value that is not a finite number.</source>
        <translation>Калибровка даёт значение, которое не является конечным числом.</translation>
    </message>
    <message>
        <source>it cannot be decoded</source>
        <translation>его нельзя декодировать</translation>
    </message>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>Не удаётся открыть файл «%1». %2</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>Не удаётся создать файл «%1». %2</translation>
    </message>
    <message>
        <source>line %1: </source>
        <translation>строка %1: </translation>
    </message>
    <message>
        <source>Column %1</source>
        <translation>Столбец %1</translation>
    </message>
    <message>
        <source>The column &quot;%1&quot;</source>
        <translation>Столбец «%1»</translation>
    </message>
    <message>
        <source>%1 holds %2 numbers, more than the %3 that can be used, so nothing was drawn. The option &quot;Long records&quot; (Options; --long in korvane_batch) uses and draws all of them.</source>
        <translation>%1: чисел %2, больше %3, которые можно использовать, поэтому ничего не построено. Параметр «Длинные записи» (Параметры; --long в korvane_batch) использует и строит их все.</translation>
    </message>
    <message>
        <source>%1 holds %2 numbers, more than the %3 that can be used, so nothing was drawn.</source>
        <translation>%1: чисел %2, больше %3, которые можно использовать, поэтому ничего не построено.</translation>
    </message>
    <message>
        <source>the table has more than 100 million cells holding a value, more than can be read here</source>
        <translation>в таблице больше 100 миллионов непустых ячеек, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>the table&apos;s cells hold more than 4 G characters, more than can be read here</source>
        <translation>в ячейках таблицы больше 4 млрд символов, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>the table has %1 cells holding %2 characters; a workbook holds at most %3 cells and %4 characters, so that it reads back</source>
        <translation>в таблице %1 ячеек с %2 символами; книга вмещает не больше %3 ячеек и %4 символов, чтобы её можно было прочитать обратно</translation>
    </message>
    <message>
        <source>it is %1 GB (%2 bytes), larger than the %3 GB a file may be</source>
        <translation>он занимает %1 ГБ (%2 байт), больше %3 ГБ, допустимых для файла</translation>
    </message>
    <message>
        <source>It grows past the %1 GB a file may be.</source>
        <translation>Он растёт больше %1 ГБ, допустимых для файла.</translation>
    </message>
    <message>
        <source>the file&apos;s lines that are no number take more than %1 MB to keep</source>
        <translation>строки файла, которые не являются числами, занимают больше %1 МБ</translation>
    </message>
    <message>
        <source>the file opens more than %1 columns (every line that is no number opens one), more than can be read here</source>
        <translation>в файле начинается больше %1 столбцов (каждая строка, которая не является числом, начинает столбец), больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>; its numbers, such as &quot;%1&quot;, are written with the decimal %2, which the locale in force, %3, does not read</source>
        <translation>; его числа, например «%1», записаны с десятичной %2, которую действующая локаль %3 не читает</translation>
    </message>
    <message>
        <source>comma</source>
        <translation>запятой</translation>
    </message>
    <message>
        <source>point</source>
        <translation>точкой</translation>
    </message>
    <message>
        <source>the file holds more than %1 values below the column names</source>
        <translation>в файле больше %1 значений под именами столбцов</translation>
    </message>
    <message>
        <source>, more than can be read here</source>
        <translation>, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>the file has more than %1 lines, more than can be read here</source>
        <translation>в файле больше %1 строк, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>The sample interval must be a number above zero.</source>
        <translation>Шаг отсчётов должен быть числом больше нуля.</translation>
    </message>
    <message>
        <source>The time column needs at least two numbers.</source>
        <translation>В столбце времени нужно не меньше двух чисел.</translation>
    </message>
    <message>
        <source>The time column must rise from row to row: row %1 holds %2 after %3.</source>
        <translation>Время в столбце должно расти от строки к строке: в строке %1 стоит %2 после %3.</translation>
    </message>
    <message>
        <source>The time column&apos;s steps differ by more than 1 % from their mean (%1 s): a spectrum or a filter in Hz needs equally spaced samples.</source>
        <translation>Шаги столбца времени отличаются от среднего (%1 с) больше чем на 1 %: спектру и фильтру в герцах нужны равноотстоящие отсчёты.</translation>
    </message>
    <message>
        <source>The time column holds %1 numbers, fewer than the %2 of the column.</source>
        <translation>В столбце времени %1 чисел, меньше, чем %2 в столбце.</translation>
    </message>
    <message>
        <source>The table has no column &quot;%1&quot;.</source>
        <translation>В таблице нет столбца «%1».</translation>
    </message>
    <message>
        <source>the sheet&apos;s texts hold more than %1 characters, more than can be read here</source>
        <translation>тексты листа содержат больше %1 символов, больше, чем можно прочитать</translation>
    </message>
    <message>
        <source>the table&apos;s texts or its sheet, %1 MB unpacked, are more than a workbook of %2 MB can hold so that it reads back</source>
        <translation>тексты таблицы или её лист (%1 МБ в распакованном виде) больше, чем может вместить книга размером %2 МБ, чтобы её можно было прочитать обратно</translation>
    </message>
</context>
<context>
    <name>kor::TAboutBox</name>
    <message>
        <source>%1 %2, built with Qt %3, running on Qt %4.</source>
        <translation>%1 %2, собран с Qt %3, работает на Qt %4.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>About picture; a click closes it</source>
        <translation>Картинка «О программе»; щелчок закрывает её</translation>
    </message>
    <message>
        <source>&amp;Licence and notices</source>
        <translation>&amp;Лицензия и уведомления</translation>
    </message>
    <message>
        <source>Licence and notices</source>
        <translation>Лицензия и уведомления</translation>
    </message>
</context>
<context>
    <name>kor::TimeBase</name>
    <message>
        <source>Time from the column &quot;%1&quot;: %2 Samples %3 s apart are used.</source>
        <translation>Время из столбца «%1»: %2 Используются отсчёты через %3 с.</translation>
    </message>
</context>
<context>
    <name>kor::delimited</name>
    <message>
        <source>tab delimiter</source>
        <translation>разделитель — табуляция</translation>
    </message>
    <message>
        <source>blank delimiter</source>
        <translation>разделитель — пробел</translation>
    </message>
    <message>
        <source>&quot;%1&quot; delimiter</source>
        <translation>разделитель «%1»</translation>
    </message>
    <message>
        <source>decimal comma</source>
        <translation>десятичная запятая</translation>
    </message>
    <message>
        <source>decimal point</source>
        <translation>десятичная точка</translation>
    </message>
    <message>
        <source>header row</source>
        <translation>строка заголовков</translation>
    </message>
    <message>
        <source>no header row</source>
        <translation>без строки заголовков</translation>
    </message>
    <message>
        <source>units row</source>
        <translation>строка единиц</translation>
    </message>
    <message>
        <source>1 line skipped</source>
        <translation>пропущена 1 строка</translation>
    </message>
    <message>
        <source>%1 lines skipped</source>
        <translation>пропущено строк: %1</translation>
    </message>
    <message>
        <source>numbers with the decimal point from line %1 on are read as numbers too</source>
        <translation>числа с десятичной точкой начиная со строки %1 тоже читаются как числа</translation>
    </message>
    <message>
        <source>numbers with the decimal comma from line %1 on are read as numbers too</source>
        <translation>числа с десятичной запятой начиная со строки %1 тоже читаются как числа</translation>
    </message>
</context>
<context>
    <name>kor::pictures</name>
    <message>
        <source>The picture could not be made. %1</source>
        <translation>Не удалось создать рисунок. %1</translation>
    </message>
    <message>
        <source>The SVG picture could not be made.</source>
        <translation>Не удалось создать рисунок SVG.</translation>
    </message>
    <message>
        <source>The PDF document could not be made.</source>
        <translation>Не удалось создать документ PDF.</translation>
    </message>
    <message>
        <source>The chart has no size: there is no picture to make.</source>
        <translation>У графика нет размера: рисунок сделать нельзя.</translation>
    </message>
</context>
</TS>
