<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>cv::ConverterHelpWindow</name>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>converter_help.svg</source>
        <comment>the help picture&apos;s file in this language</comment>
        <translation>converter_help_ru.svg</translation>
    </message>
</context>
<context>
    <name>cv::ConverterWindow</name>
    <message>
        <source>CSV files</source>
        <translation>Файлы CSV</translation>
    </message>
    <message>
        <source>&quot;KORVANE&quot; Converter</source>
        <translation>&quot;KORVANE&quot; Конвертер</translation>
    </message>
    <message>
        <source>Open data base</source>
        <translation>Открыть базу данных</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Сохранить как...</translation>
    </message>
    <message>
        <source>Convert</source>
        <translation>Конвертировать</translation>
    </message>
    <message>
        <source>Convert To *.kvb</source>
        <translation>Конвертировать в *.kvb</translation>
    </message>
    <message>
        <source>Convert To *.xls</source>
        <translation>Конвертировать в *.xls</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Hide toolbar</source>
        <translation>Скрыть панель инструментов</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Format to convert to</source>
        <translation>Формат, в который конвертировать</translation>
    </message>
    <message>
        <source>Table to convert</source>
        <translation>Таблица для конвертирования</translation>
    </message>
    <message>
        <source>The cells loaded: row 0 holds the column names</source>
        <translation>Загруженные ячейки: в строке 0 имена столбцов</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>Service</source>
        <translation>Сервис</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file the converter reads: it reads .xls, .xlsx, .kvb, .txt, .csv and .tsv files.</source>
        <translation>«%1» — не тот файл, который читает конвертер: он читает файлы .xls, .xlsx, .kvb, .txt, .csv и .tsv.</translation>
    </message>
    <message>
        <source>Converting completed</source>
        <translation>Конвертирование завершено</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Обновить</translation>
    </message>
</context>
</TS>
