<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>wb::QuickRowsModel</name>
    <message>
        <location filename="../quick_rows_model.cpp" line="65"/>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <location filename="../quick_rows_model.cpp" line="66"/>
        <source>Translation</source>
        <translation>Übersetzung</translation>
    </message>
    <message>
        <location filename="../quick_rows_model.cpp" line="67"/>
        <source>Dictionary</source>
        <translation>Wörterbuch</translation>
    </message>
</context>
<context>
    <name>wb::QuickWindow</name>
    <message>
        <location filename="../quick_window.cpp" line="30"/>
        <source>Look up a word</source>
        <translation>Wort nachschlagen</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="31"/>
        <location filename="../quick_window.cpp" line="32"/>
        <source>Word to look up</source>
        <translation>Gesuchtes Wort</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="101"/>
        <source>All dictionaries</source>
        <translation>Alle Wörterbücher</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="36"/>
        <location filename="../quick_window.cpp" line="37"/>
        <source>Dictionaries searched</source>
        <translation>Durchsuchte Wörterbücher</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="47"/>
        <source>Answers</source>
        <translation>Antworten</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="152"/>
        <source>The selection is too long to look up. Type a word.</source>
        <translation>Die Auswahl ist zu lang zum Nachschlagen. Tippen Sie ein Wort.</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="155"/>
        <source>The selection is not text. Type a word.</source>
        <translation>Die Auswahl ist kein Text. Tippen Sie ein Wort.</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="158"/>
        <source>The selection has several lines; its first is looked up.</source>
        <translation>Die Auswahl hat mehrere Zeilen; die erste wird nachgeschlagen.</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="175"/>
        <source>The word list cannot be read: %1</source>
        <translation>Die Wortliste kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="180"/>
        <source>“%1” holds characters that no word of the list holds.</source>
        <translation>„%1“ enthält Zeichen, die in keinem Wort der Liste vorkommen.</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="182"/>
        <source>Nothing found for “%1”.</source>
        <translation>Nichts gefunden für „%1“.</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="196"/>
        <source>Nothing found for “%1”. Perhaps: %2</source>
        <translation>Nichts gefunden für „%1“. Vielleicht: %2</translation>
    </message>
</context>
</TS>
