<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>kor::Chart</name>
    <message>
        <source>drawn %1</source>
        <translation>построено %1</translation>
    </message>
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
