<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>uilang</name>
    <message numerus="yes">
        <location filename="../../sonar/draw_thread.cpp" line="+62"/>
        <source>the file holds %n pings and the other side %1 (cut short?); the other side&apos;s pings after the end of this file are not drawn</source>
        <translation>
            <numerusform>the file holds %n ping and the other side %1 (cut short?); the other side&apos;s pings after the end of this file are not drawn</numerusform>
            <numerusform>the file holds %n pings and the other side %1 (cut short?); the other side&apos;s pings after the end of this file are not drawn</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>the file holds %n pings and the other side %1 (cut short?); the other side is drawn alone</source>
        <translation>
            <numerusform>the file holds %n ping and the other side %1 (cut short?); the other side is drawn alone</numerusform>
            <numerusform>the file holds %n pings and the other side %1 (cut short?); the other side is drawn alone</numerusform>
        </translation>
    </message>
</context>
</TS>
