<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>uilang</name>
    <message numerus="yes">
        <location filename="../../acquire/shape_import.cpp" line="+86"/>
        <source>Its attribute table (.dbf) holds %n row(s)</source>
        <translation>
            <numerusform>Its attribute table (.dbf) holds %n row</numerusform>
            <numerusform>Its attribute table (.dbf) holds %n rows</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source> for %n shape(s), so its depths cannot be matched to them: every point was given the depth 0 m.</source>
        <translation>
            <numerusform> for %n shape, so its depths cannot be matched to it: every point was given the depth 0 m.</numerusform>
            <numerusform> for %n shapes, so its depths cannot be matched to them: every point was given the depth 0 m.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+27"/>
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
        <location filename="../../acquire/text_import.cpp" line="+582"/>
        <location filename="../../acquire/track_import.cpp" line="+106"/>
        <source>The file ends before the %n points its header announces.</source>
        <translation>
            <numerusform>The file ends before the %n point its header announces.</numerusform>
            <numerusform>The file ends before the %n points its header announces.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../acquire/import_convert.cpp" line="+243"/>
        <source>%n sounding(s) were left out as repeats of the position before.</source>
        <translation>
            <numerusform>%n sounding was left out as a repeat of the position before.</numerusform>
            <numerusform>%n soundings were left out as repeats of the position before.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>%n sounding(s) at 0° N 0° E or deeper than 14,000 m were left out.</source>
        <translation>
            <numerusform>%n sounding at 0° N 0° E or deeper than 14,000 m was left out.</numerusform>
            <numerusform>%n soundings at 0° N 0° E or deeper than 14,000 m were left out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>%n sounding(s) less than half a second after the one before were left out.</source>
        <translation>
            <numerusform>%n sounding less than half a second after the one before was left out.</numerusform>
            <numerusform>%n soundings less than half a second after the one before were left out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+278"/>
        <source>Conversion done: %n file(s) converted.</source>
        <translation>
            <numerusform>Conversion done: %n file converted.</numerusform>
            <numerusform>Conversion done: %n files converted.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+150"/>
        <source>%1<byte value="xd"/>
It was read only in part: %n sounding(s) were written from it. %2</source>
        <translation>
            <numerusform>%1<byte value="xd"/>
It was read only in part: %n sounding was written from it. %2</numerusform>
            <numerusform>%1<byte value="xd"/>
It was read only in part: %n soundings were written from it. %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../acquire/text_import.cpp" line="-244"/>
        <source>In all, %n line(s) gave no sounding.</source>
        <translation>
            <numerusform>In all, %n line gave no sounding.</numerusform>
            <numerusform>In all, %n lines gave no sounding.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../acquire/vector_import.cpp" line="+340"/>
        <source>%n track point(s) with a depth (in feet) of less than 0.3 m were left out.</source>
        <translation>
            <numerusform>%n track point with a depth (in feet) of less than 0.3 m was left out.</numerusform>
            <numerusform>%n track points with a depth (in feet) of less than 0.3 m were left out.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>The file&apos;s depths are held in the element %1, which is not read here: %n track point(s) were given the depth 0 m.</source>
        <translation>
            <numerusform>The file&apos;s depths are held in the element %1, which is not read here: %n track point was given the depth 0 m.</numerusform>
            <numerusform>The file&apos;s depths are held in the element %1, which is not read here: %n track points were given the depth 0 m.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n track point(s) hold no depth and were given the depth 0 m.</source>
        <translation>
            <numerusform>%n track point holds no depth and was given the depth 0 m.</numerusform>
            <numerusform>%n track points hold no depth and were given the depth 0 m.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n waypoint(s) (wpt) beside the track were not read; waypoints are imported in the Waypoint Manager.</source>
        <translation>
            <numerusform>%n waypoint (wpt) beside the track was not read; waypoints are imported in the Waypoint Manager.</numerusform>
            <numerusform>%n waypoints (wpt) beside the track were not read; waypoints are imported in the Waypoint Manager.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>%n route point(s) (rtept) were not read.</source>
        <translation>
            <numerusform>%n route point (rtept) was not read.</numerusform>
            <numerusform>%n route points (rtept) were not read.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+78"/>
        <source>%n track(s) of the form gx:Track were not read.</source>
        <translation>
            <numerusform>%n track of the form gx:Track was not read.</numerusform>
            <numerusform>%n tracks of the form gx:Track were not read.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../waypoints/waypoint_import_export.cpp" line="+111"/>
        <source>The file ends before the %n waypoint(s) it announces.</source>
        <translation>
            <numerusform>The file ends before the %n waypoint it announces.</numerusform>
            <numerusform>The file ends before the %n waypoints it announces.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+169"/>
        <source>Waypoint import of %1 stopped early. %2<byte value="xd"/>
New and added: %3 of the %n waypoint(s) read before that.</source>
        <translation>
            <numerusform>Waypoint import of %1 stopped early. %2<byte value="xd"/>
New and added: %3 of the %n waypoint read before that.</numerusform>
            <numerusform>Waypoint import of %1 stopped early. %2<byte value="xd"/>
New and added: %3 of the %n waypoints read before that.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+11"/>
        <source>Waypoint import done.<byte value="xd"/>
%n new waypoint(s) found.</source>
        <translation>
            <numerusform>Waypoint import done.<byte value="xd"/>
%n new waypoint found.</numerusform>
            <numerusform>Waypoint import done.<byte value="xd"/>
%n new waypoints found.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../acquire/import_convert.h" line="+76"/>
        <source>Converted: %1 of %n file(s). Not converted:<byte value="xd"/>
%2</source>
        <translation>
            <numerusform>Converted: %1 of %n file. Not converted:<byte value="xd"/>
%2</numerusform>
            <numerusform>Converted: %1 of %n files. Not converted:<byte value="xd"/>
%2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>Converted: %1 of %n file(s), of these only in part:<byte value="xd"/>
%2</source>
        <translation>
            <numerusform>Converted: %1 of %n file, of these only in part:<byte value="xd"/>
%2</numerusform>
            <numerusform>Converted: %1 of %n files, of these only in part:<byte value="xd"/>
%2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location filename="../../acquire/sonar_import.cpp" line="+217"/>
        <source>A ping announces %n sample(s), more than a ping holds: the channel is damaged there.</source>
        <translation>
            <numerusform>A ping announces %n sample, more than a ping holds: the channel is damaged there.</numerusform>
            <numerusform>A ping announces %n samples, more than a ping holds: the channel is damaged there.</numerusform>
        </translation>
    </message>
</context>
</TS>
