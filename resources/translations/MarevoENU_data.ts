<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>uilang</name>
    <message numerus="yes">
        <location filename="../../acquire/shape_import.cpp" line="+102"/>
        <source>%1 of its %n shapes could not be read (the file is cut short or damaged).</source>
        <translation>
            <numerusform>%1 of its %n shape could not be read (the file is cut short or damaged).</numerusform>
            <numerusform>%1 of its %n shapes could not be read (the file is cut short or damaged).</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../acquire/tide_corr.cpp" line="+215"/>
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../acquire/track_import.cpp" line="+106"/>
        <source>The file ends before the %n points its header announces.</source>
        <translation>
            <numerusform>The file ends before the %n point its header announces.</numerusform>
            <numerusform>The file ends before the %n points its header announces.</numerusform>
        </translation>
    </message>
</context>
</TS>
