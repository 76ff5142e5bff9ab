<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>wb::QuickRowsModel</name>
    <message>
        <location filename="../quick_rows_model.cpp" line="44"/>
        <source>German</source>
        <translation>Deutsch</translation>
    </message>
    <message>
        <location filename="../quick_rows_model.cpp" line="44"/>
        <source>Translation</source>
        <translation>Übersetzung</translation>
    </message>
</context>
<context>
    <name>wb::QuickWindow</name>
    <message>
        <location filename="../quick_window.cpp" line="27"/>
        <source>Look up a word</source>
        <translation>Wort nachschlagen</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="28"/>
        <location filename="../quick_window.cpp" line="29"/>
        <source>Word to look up</source>
        <translation>Gesuchtes Wort</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="35"/>
        <source>Answers</source>
        <translation>Antworten</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="114"/>
        <source>The selection is too long to look up. Type a word.</source>
        <translation>Die Auswahl ist zu lang zum Nachschlagen. Tippen Sie ein Wort.</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="117"/>
        <source>The selection is not text. Type a word.</source>
        <translation>Die Auswahl ist kein Text. Tippen Sie ein Wort.</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="120"/>
        <source>The selection has several lines; its first is looked up.</source>
        <translation>Die Auswahl hat mehrere Zeilen; die erste wird nachgeschlagen.</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="137"/>
        <source>The word list cannot be read: %1</source>
        <translation>Die Wortliste kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="142"/>
        <source>“%1” holds characters that no word of the list holds.</source>
        <translation>„%1“ enthält Zeichen, die in keinem Wort der Liste vorkommen.</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="144"/>
        <source>Nothing found for “%1”.</source>
        <translation>Nichts gefunden für „%1“.</translation>
    </message>
    <message>
        <location filename="../quick_window.cpp" line="158"/>
        <source>Nothing found for “%1”. Perhaps: %2</source>
        <translation>Nichts gefunden für „%1“. Vielleicht: %2</translation>
    </message>
</context>
</TS>
