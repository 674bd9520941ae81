<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MyMath</name>
    <message>
        <source>Invalid floating point operation</source>
        <translation>Недопустимая операция с плавающей точкой</translation>
    </message>
    <message>
        <source>Floating point division by zero</source>
        <translation>Деление на ноль в плавающей точке</translation>
    </message>
    <message>
        <source>Floating point overflow</source>
        <translation>Переполнение в плавающей точке</translation>
    </message>
    <message>
        <source>The expression is too long: at most %1 characters can be evaluated</source>
        <translation>Выражение слишком длинное: можно вычислить не более %1 символов</translation>
    </message>
    <message>
        <source>The expression grew beyond %1 characters while being evaluated</source>
        <translation>При вычислении выражение стало длиннее %1 символов</translation>
    </message>
    <message>
        <source>The expression needs more than %1 steps to evaluate</source>
        <translation>Для вычисления выражения нужно больше %1 шагов</translation>
    </message>
</context>
<context>
    <name>cs::Creation</name>
    <message>
        <source>The step is too small: it gives more than %1 samples</source>
        <translation>Шаг слишком мал: получается больше %1 отсчётов</translation>
    </message>
</context>
<context>
    <name>cs::CurveStudioWindow</name>
    <message>
        <source>Graph color</source>
        <translation>Цвет графика</translation>
    </message>
    <message>
        <source>X point 1</source>
        <translation>X точка 1</translation>
    </message>
    <message>
        <source>X point 2</source>
        <translation>X точка 2</translation>
    </message>
    <message>
        <source>Y point 1</source>
        <translation>Y точка 1</translation>
    </message>
    <message>
        <source>Y point 2</source>
        <translation>Y точка 2</translation>
    </message>
    <message>
        <source>Curve studio</source>
        <translation>Curve studio</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Правка</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>About</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation>Рисование</translation>
    </message>
    <message>
        <source>Digitizing</source>
        <translation>Оцифровка</translation>
    </message>
    <message>
        <source>Creation</source>
        <translation>Создание</translation>
    </message>
    <message>
        <source>Graph</source>
        <translation>График</translation>
    </message>
    <message>
        <source>Function</source>
        <translation>Функция</translation>
    </message>
    <message>
        <source>Interval</source>
        <translation>Интервал</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Construct</source>
        <translation>Построить</translation>
    </message>
    <message>
        <source>Save as...</source>
        <translation>Сохранить как...</translation>
    </message>
    <message>
        <source>Open picture</source>
        <translation>Открыть рисунок</translation>
    </message>
    <message>
        <source>Digitize</source>
        <translation>Оцифровать</translation>
    </message>
    <message>
        <source>Tolerance </source>
        <translation>Допуск </translation>
    </message>
    <message>
        <source>Color tolerance: a distance in RGB (0: the exact color)</source>
        <translation>Допуск цвета: расстояние в RGB (0 — точно этот цвет)</translation>
    </message>
    <message>
        <source>What a click on the picture sets</source>
        <translation>Что задаёт щелчок по рисунку</translation>
    </message>
    <message>
        <source>value</source>
        <translation>значение</translation>
    </message>
    <message>
        <source>The axis value at the chosen point</source>
        <translation>Значение оси в выбранной точке</translation>
    </message>
    <message>
        <source>Axis value</source>
        <translation>Значение на оси</translation>
    </message>
    <message>
        <source>Log X</source>
        <translation>Лог. X</translation>
    </message>
    <message>
        <source>Log Y</source>
        <translation>Лог. Y</translation>
    </message>
    <message>
        <source>The %1 axis needs two points: choose &quot;%1 point 1&quot; and &quot;%1 point 2&quot;, click each on the picture and type its value.</source>
        <translation>Оси %1 нужны две точки: выберите «%1 точка 1» и «%1 точка 2», щёлкните каждую на рисунке и введите её значение.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid value for the %2 axis.</source>
        <translation>«%1» не подходит как значение оси %2.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Готово</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>Choose the color that will be adopted for the color chart(click the mouse on the color)</source>
        <translation>Выберите цвет, который будет принят за цвет графика (щёлкните мышью по цвету)</translation>
    </message>
    <message>
        <source>Data base</source>
        <translation>База данных</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>to</source>
        <translation>до</translation>
    </message>
</context>
<context>
    <name>cs::FormulaCheck</name>
    <message>
        <source>The formula holds a point at position %1 (&quot;%2&quot;), where the decimal comma belongs: numbers are written with the decimal comma here, as in %3.</source>
        <translation>В формуле точка на позиции %1 («%2»), где должна быть десятичная запятая: числа здесь пишутся с десятичной запятой, как в %3.</translation>
    </message>
</context>
</TS>
