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
    <message numerus="yes">
        <location filename="../../sonar/sonar_lab_doc.cpp" line="+171"/>
        <source>%1
ends within a ping (cut short or damaged): the %Ln ping(s) before it are shown.</source>
        <translation>
            <numerusform>%1
ends within a ping (cut short or damaged): the %Ln ping before it is shown.</numerusform>
            <numerusform>%1
ends within a ping (cut short or damaged): the %Ln pings before it are shown.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../sonar/sonar_lab_pv.cpp" line="+181"/>
        <source>The PV channel %1 holds only %2 of the %n ping(s) of the FV channels: %3.</source>
        <translation>
            <numerusform>The PV channel %1 holds only %2 of the %n ping of the FV channels: %3.</numerusform>
            <numerusform>The PV channel %1 holds only %2 of the %n pings of the FV channels: %3.</numerusform>
        </translation>
    </message>
</context>
</TS>
