<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>uilang</name>
    <message>
        <location filename="../../app/btype.h" line="+47"/>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Palette 1</source>
        <translation>Palette 1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Palette 2</source>
        <translation>Palette 2</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Palette 3</source>
        <translation>Palette 3</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Gray reversed</source>
        <translation>Grau umgekehrt</translation>
    </message>
    <message>
        <location line="+0"/>
        <location line="+10"/>
        <location filename="../../app/gen_set.h" line="+124"/>
        <source>Custom 1</source>
        <translation>Benutzerdefiniert 1</translation>
    </message>
    <message>
        <location line="-9"/>
        <location line="+10"/>
        <location filename="../../app/gen_set.h" line="+1"/>
        <source>Custom 2</source>
        <translation>Benutzerdefiniert 2</translation>
    </message>
    <message>
        <location line="-10"/>
        <location line="+11"/>
        <location filename="../../app/gen_set.h" line="+1"/>
        <source>Custom 3</source>
        <translation>Benutzerdefiniert 3</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>Vegetation palette 1</source>
        <translation>Bewuchs-Palette 1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Vegetation palette 2</source>
        <translation>Bewuchs-Palette 2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Vegetation palette 3</source>
        <translation>Bewuchs-Palette 3</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Vegetation palette 4</source>
        <translation>Bewuchs-Palette 4</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Vegetation palette 5</source>
        <translation>Bewuchs-Palette 5</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Vegetation palette 6</source>
        <translation>Bewuchs-Palette 6</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Vegetation palette 7</source>
        <translation>Bewuchs-Palette 7</translation>
    </message>
    <message>
        <location filename="../../app/chart_index_manager_dialog.cpp" line="+25"/>
        <source>Chart File Index</source>
        <translation>Kartendateiindex</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>FV Index</source>
        <translation>FV-Dateiindex</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Files in index</source>
        <translation>Dateien im Kartendateiindex</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Files in FV Index</source>
        <translation>Dateien im FV-Dateiindex</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../app/kelvor_app.cpp" line="+670"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open Default</source>
        <translation>Standardindex öffnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Add File(s)</source>
        <translation>Datei(en) hinzufügen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Add Directory</source>
        <translation>Ordner hinzufügen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Move Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Move Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Analysing data</source>
        <translation>Daten werden analysiert</translation>
    </message>
    <message>
        <location filename="../../app/file_routing.h" line="+30"/>
        <source>Could not find 2D or PV channels in this recording.</source>
        <translation>In dieser Aufzeichnung wurden keine 2D- oder PV-Kanäle gefunden.</translation>
    </message>
    <message>
        <location filename="../../app/frame_layout.cpp" line="+115"/>
        <source>&amp;Windows XP</source>
        <translation>&amp;Windows XP</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;Blue Style</source>
        <translation>&amp;Blauer Stil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>B&amp;lack Style</source>
        <translation>&amp;Schwarzer Stil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Silver Style</source>
        <translation>S&amp;ilberner Stil</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Aqua Style</source>
        <translation>&amp;Aqua-Stil</translation>
    </message>
    <message>
        <location filename="../../app/gen_set.h" line="-20"/>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto Re-center</source>
        <translation>Automatisch zentrieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto Re-center+Map Calc.</source>
        <translation>Zentrieren + Kartenberechnung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto Re-center+Map Calc+Auto Range</source>
        <translation>Zentrieren + Kartenberechnung + Bereich</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto RC+Look Ahead</source>
        <translation>Zentrieren + Vorausschau</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto RC+MC+Look Ahead</source>
        <translation>Zentrieren + Kartenberechnung + Vorausschau</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto RC+MC+AR+Look Ahead</source>
        <translation>Zentrieren + Kartenberechnung + Bereich + Vorausschau</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Meters</source>
        <translation>Meter</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Feet</source>
        <translation>Fuß</translation>
    </message>
    <message>
        <location line="+4"/>
        <location filename="../../app/main_frame.cpp" line="+346"/>
        <location line="+849"/>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bright</source>
        <translation>Hell</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Hot</source>
        <translation>Glut</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Grayscale</source>
        <translation>Graustufen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Grayscale reversed</source>
        <translation>Graustufen umgekehrt</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Meters + km</source>
        <translation>Meter + km</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Meters + nm</source>
        <translation>Meter + sm</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Feet + mi</source>
        <translation>Fuß + mi</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Feet + nm</source>
        <translation>Fuß + sm</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Knots</source>
        <translation>Knoten</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Kph</source>
        <translation>km/h</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mph</source>
        <translation>mph</translation>
    </message>
    <message>
        <location filename="../../app/gen_set_dialog.cpp" line="+36"/>
        <source>Transducer</source>
        <translation>Geber</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Latency [ms]:</source>
        <translation>Latenz [ms]:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cone angle [deg]:</source>
        <translation>Kegelwinkel [°]:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>X [cm]:</source>
        <translation>X [cm]:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Y [cm]:</source>
        <translation>Y [cm]:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Z (Keel offset) [cm]:</source>
        <translation>Z (Kieloffset) [cm]:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tilt [deg]:</source>
        <translation>Neigung [°]:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Use X/Y/T</source>
        <translation>X/Y/N verwenden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Depth range</source>
        <translation>Tiefenbereich</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Enable manual input</source>
        <translation>Manuelle Eingabe</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Units</source>
        <translation>Einheiten</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Distance:</source>
        <translation>Entfernung:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Speed:</source>
        <translation>Geschwindigkeit:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Internal map size:</source>
        <translation>Interne Kartengröße:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Interpolation limit:</source>
        <translation>Interpolationsgrenze:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Extrapolation limit:</source>
        <translation>Extrapolationsgrenze:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Automation:</source>
        <translation>Automatik:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Decimate</source>
        <translation>Ausdünnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Range limit</source>
        <translation>Bereichsgrenze</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Direct filtering</source>
        <translation>Direkt filtern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Smooth/Fast</source>
        <translation>Stärker glätten (langsamer)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Survey grid inclination (deg):</source>
        <translation>Drehung des Vermessungsrasters (°):</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Shore lines</source>
        <translation>Uferlinien</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Use shore lines</source>
        <translation>Uferlinien verwenden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Brevanta data</source>
        <translation>Brevanta-Daten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>User defined data</source>
        <translation>Eigene Daten</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Source:</source>
        <translation>Quelle:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Contour mode:</source>
        <translation>Tiefenlinien-Modus:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Contour lines (2D)</source>
        <translation>Tiefenlinien (2D)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Halo</source>
        <translation>Halo</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Night mode</source>
        <translation>Nachtmodus</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Display sonar footprint on live data</source>
        <translation>Schallkegel bei Live-Daten anzeigen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>3D Resolution:</source>
        <translation>3D-Auflösung:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>True AR (3D)</source>
        <translation>Echtes Seitenverhältnis (3D)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mesh (3D)</source>
        <translation>Gitternetz (3D)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Course up</source>
        <translation>Kurs oben</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>User interface</source>
        <translation>Bedienoberfläche</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Large scale</source>
        <translation>Große Darstellung</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Large toolbar icons</source>
        <translation>Große Symbolleisten-Symbole</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Full screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Flip scroll wheel zoom</source>
        <translation>Mausrad-Zoom umkehren</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+1"/>
        <source>Gamepad</source>
        <translation>Gamepad</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mode:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <location filename="../../app/help_topics.cpp" line="+20"/>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>BT Help</source>
        <translation>BT-Hilfe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>FV Help</source>
        <translation>FV-Hilfe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Quillox Help</source>
        <translation>Quillox-Hilfe</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+2"/>
        <source>Getting Started</source>
        <translation>Erste Schritte</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Boat Tutorial</source>
        <translation>Boot-Einführung</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Operations Guide</source>
        <translation>Bedienungsanleitung</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <location line="+97"/>
        <source>Cannot find the string: &apos;%1&apos;</source>
        <translation>Die Zeichenfolge „%1“ wurde nicht gefunden.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No program of this desktop could open the guide. It is the file
%1</source>
        <translation>Kein Programm konnte die Anleitung öffnen. Sie liegt in der Datei
%1</translation>
    </message>
    <message>
        <location filename="../../app/main_frame.cpp" line="-1129"/>
        <source>&amp;New	Ctrl+N</source>
        <translation>&amp;Neu	Ctrl+N</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+354"/>
        <source>&amp;Open...	Ctrl+O</source>
        <translation>Ö&amp;ffnen…	Ctrl+O</translation>
    </message>
    <message>
        <location filename="../../app/kelvor_app.cpp" line="-598"/>
        <location line="+4"/>
        <source>Selvang sonar logs (*.dat)</source>
        <translation>Selvang-Sonaraufzeichnungen (*.dat)</translation>
    </message>
    <message>
        <location line="-3"/>
        <location line="+3"/>
        <source>Selvang sonar logs (*.son)</source>
        <translation>Selvang-Sonaraufzeichnungen (*.son)</translation>
    </message>
    <message>
        <location line="+344"/>
        <source>Full Screen Toolbar</source>
        <translation>Vollbild-Symbolleiste</translation>
    </message>
    <message>
        <location line="+260"/>
        <source>%1 cannot be opened here.<byte value="xd"/>
File &gt; Open opens chart data files (.mvd) and Selvang sonar logs (.dat, .son), their extension written all in lower or all in upper case. Tracks and other logs (GPX, XTF and more) come in through File &gt; Import/Convert.</source>
        <translation>%1 kann hier nicht geöffnet werden.<byte value="xd"/>
Datei &gt; Öffnen öffnet Kartendateien (.mvd) und Selvang-Sonaraufzeichnungen (.dat, .son), deren Endung ganz klein oder ganz groß geschrieben ist. Tracks und andere Aufzeichnungen (GPX, XTF und weitere) werden über Datei &gt; Importieren/Konvertieren eingelesen.</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>%1 is already open in the chart window &quot;%2&quot;.<byte value="xd"/>
A file is open in one window at a time, so that one save cannot overwrite the other. Save the chart there and start another in its place (File &gt; New), then open the file again.</source>
        <translation>%1 ist bereits im Kartenfenster „%2“ geöffnet.<byte value="xd"/>
Eine Datei ist immer nur in einem Fenster geöffnet, damit sich zwei Speichervorgänge nicht gegenseitig überschreiben. Speichern Sie die Karte dort, beginnen Sie dort eine neue (Datei &gt; Neu) und öffnen Sie die Datei dann erneut.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is already open in the window &quot;%2&quot;.<byte value="xd"/>
A file is open in one window at a time, so that one save cannot overwrite the other. Save it there and close that window, then open the file again.</source>
        <translation>%1 ist bereits im Fenster „%2“ geöffnet.<byte value="xd"/>
Eine Datei ist immer nur in einem Fenster geöffnet, damit sich zwei Speichervorgänge nicht gegenseitig überschreiben. Speichern Sie sie dort, schließen Sie das Fenster und öffnen Sie die Datei dann erneut.</translation>
    </message>
    <message>
        <location line="+36"/>
        <location filename="../../app/main_frame.cpp" line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+8"/>
        <source>Open (Edit Only Tab)</source>
        <translation>Öffnen (im Lotungseditor)</translation>
    </message>
    <message>
        <location line="+10"/>
        <location filename="../../app/main_frame.cpp" line="+1"/>
        <source>Open (Sonar)</source>
        <translation>Öffnen (Sonar)</translation>
    </message>
    <message>
        <location filename="../../app/main_frame.cpp" line="+1"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="+60"/>
        <location line="+9"/>
        <location filename="../../view/view_commands.cpp" line="-7"/>
        <source>&amp;Save	Ctrl+S</source>
        <translation>&amp;Speichern	Ctrl+S</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/edit_view_commands.cpp" line="+236"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>P&amp;rint Setup...</source>
        <translation>Druck&amp;einrichtung…</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="+1"/>
        <source>&amp;Print...	Ctrl+P</source>
        <translation>&amp;Drucken…	Ctrl+P</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+8"/>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;About Marevo...</source>
        <translation>&amp;Info über Marevo…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Help (F1)	F1</source>
        <translation>&amp;Hilfe (F1)	F1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open Quillox Help</source>
        <translation>Quillox-Hilfe öffnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Getting Started</source>
        <translation>&amp;Erste Schritte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Shortcuts</source>
        <translation>&amp;Tastenkürzel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Operations Guide</source>
        <translation>&amp;Bedienungsanleitung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Windows...</source>
        <translation>&amp;Fenster…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Customize...</source>
        <translation>&amp;Anpassen…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Tabs</source>
        <translation>&amp;Registerkarten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>New Horizontal Tab Group</source>
        <translation>Neue horizontale Registerkartengruppe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>New Vertical Tab Group</source>
        <translation>Neue vertikale Registerkartengruppe</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Move to Previous Tab Group</source>
        <translation>In vorherige Registerkartengruppe verschieben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Move to Next Tab Group</source>
        <translation>In nächste Registerkartengruppe verschieben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Forward</source>
        <translation>&amp;Vorwärts</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Search the Web</source>
        <translation>Im &amp;Web suchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken…</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="+2"/>
        <source>Print Pre&amp;view</source>
        <translation>Druckvor&amp;schau</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+539"/>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <location line="-538"/>
        <source>Next</source>
        <translation>Weitersuchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mark all</source>
        <translation>Alle markieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Leave Full Screen</source>
        <translation>Vollbild verlassen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Undo	Ctrl+Z</source>
        <translation>&amp;Rückgängig	Ctrl+Z</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Redo	Ctrl+Y</source>
        <translation>&amp;Wiederholen	Ctrl+Y</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-3"/>
        <source>Import/Convert</source>
        <translation>Importieren/Konvertieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/edit_view_commands.cpp" line="-48"/>
        <location filename="../../view/view_commands.cpp" line="-33"/>
        <source>Delete current data point</source>
        <translation>Aktuelle Lotung löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+21"/>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bottom Type Settings</source>
        <translation>Bodenart-Einstellungen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+4"/>
        <source>Auto Save and Default Index</source>
        <translation>Automatisches Speichern und Standardindex</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-3"/>
        <source>Import Settings...</source>
        <translation>Importeinstellungen…</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/edit_view_commands.cpp" line="-6"/>
        <location filename="../../view/view_commands.cpp" line="-28"/>
        <source>Edit Data</source>
        <translation>Daten bearbeiten</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-18"/>
        <source>Re-center</source>
        <translation>Neu zentrieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/edit_view_commands.cpp" line="+33"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Find Depth Range</source>
        <translation>Tiefenbereich ermitteln</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/edit_view_commands.cpp" line="-44"/>
        <location line="+2"/>
        <location filename="../../view/edit_view_input.cpp" line="+246"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="-10"/>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="-23"/>
        <location line="+1"/>
        <location filename="../../view/view_context_menus.cpp" line="+82"/>
        <location line="+51"/>
        <source>Background Map</source>
        <translation>Hintergrundkarte</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+37"/>
        <source>NMEA/COM/Ethernet</source>
        <translation>NMEA/COM/Ethernet</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-2"/>
        <source>Show NMEA</source>
        <translation>NMEA anzeigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-1"/>
        <source>Demo</source>
        <translation>Demo</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+2"/>
        <source>Stop Log</source>
        <translation>Aufzeichnung anhalten</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Sonar Lab Tool %1</source>
        <translation>Sonarlabor-Werkzeug %1</translation>
    </message>
    <message>
        <location line="+227"/>
        <location line="+848"/>
        <source>Edit Toolbar</source>
        <translation>Bearbeiten-Symbolleiste</translation>
    </message>
    <message>
        <location line="-830"/>
        <source>Find text</source>
        <translation>Text suchen</translation>
    </message>
    <message>
        <location line="+122"/>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Toolbars and Docking Windows</source>
        <translation>&amp;Symbolleisten und andockbare Fenster</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>&amp;Status Bar</source>
        <translation>Status&amp;leiste</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Application Look</source>
        <translation>&amp;Erscheinungsbild</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>S&amp;onar Lab</source>
        <translation>S&amp;onarlabor</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&amp;Navigate</source>
        <translation>&amp;Navigieren</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Build</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Debug</source>
        <translation>Debuggen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 output is being displayed here.</source>
        <translation>Hier erscheint die Ausgabe „%1“.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The output is being displayed in rows of a list view</source>
        <translation>Die Ausgabe wird zeilenweise in einer Liste angezeigt,</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>but you can change the way it is displayed as you wish...</source>
        <translation>aber die Darstellung lässt sich nach Wunsch ändern…</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>C&amp;lear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Hide</source>
        <translation>&amp;Ausblenden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Copy output</source>
        <translation>Ausgabe kopieren</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Clear output</source>
        <translation>Ausgabe leeren</translation>
    </message>
    <message>
        <location line="+533"/>
        <source>Tab menu</source>
        <translation>Registerkartenmenü</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Customize</source>
        <translation>Anpassen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Show text labels</source>
        <translation>Textbeschriftungen anzeigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Large icons</source>
        <translation>Große Symbole</translation>
    </message>
    <message>
        <location filename="../../app/quick_edit_dialog.cpp" line="+11"/>
        <source>Data point tracer</source>
        <translation>Herkunft der Lotung</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>What would you like to do?</source>
        <translation>Was möchten Sie tun?</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Delete point</source>
        <translation>Lotung löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Edit file</source>
        <translation>Datei bearbeiten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open file</source>
        <translation>Datei öffnen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Remove file from CFI</source>
        <translation>Datei aus dem Kartendateiindex entfernen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../../app/ui_language.cpp" line="+321"/>
        <source>Please restart Marevo to change language</source>
        <translation>Die neue Sprache gilt nach einem Neustart von Marevo.</translation>
    </message>
    <message>
        <location filename="../../app/view_chart_index.cpp" line="+28"/>
        <source>No matching file found in database.</source>
        <translation>Keine passende Datei im Kartendateiindex gefunden.</translation>
    </message>
    <message>
        <location line="+21"/>
        <location filename="../../view/edit_view_commands.cpp" line="+617"/>
        <source>A database is already active.<byte value="xd"/>
If you proceed, it will be replaced.<byte value="xd"/>
Proceed?</source>
        <translation>Es ist bereits ein Kartendateiindex aktiv.<byte value="xd"/>
Wenn Sie fortfahren, wird er ersetzt.<byte value="xd"/>
Fortfahren?</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+93"/>
        <location filename="../../view/edit_view_commands.cpp" line="-728"/>
        <location line="+622"/>
        <location line="+108"/>
        <location line="+92"/>
        <location filename="../../view/edit_view_input.cpp" line="-24"/>
        <location filename="../../view/view_edit_commands.cpp" line="+20"/>
        <location line="+92"/>
        <location filename="../../view/view_mouse.cpp" line="+651"/>
        <location filename="../../view/view_settings.cpp" line="+221"/>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>Select file or database</source>
        <translation>Datei oder Kartendateiindex wählen</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>A chart file index (CFI) is active.<byte value="xd"/>
If you proceed, data from this CFI will not display.<byte value="xd"/>
Proceed?</source>
        <translation>Ein Kartendateiindex ist aktiv.<byte value="xd"/>
Wenn Sie fortfahren, werden seine Daten nicht angezeigt.<byte value="xd"/>
Fortfahren?</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>Extreme point (depth %1) found in:</source>
        <translation>Extremwert (Tiefe %1) gefunden in:</translation>
    </message>
    <message>
        <location line="+49"/>
        <location line="+25"/>
        <source>Clicked point (depth %1) found in:</source>
        <translation>Angeklickte Lotung (Tiefe %1) gefunden in:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Open file (%1)</source>
        <translation>Datei öffnen (%1)</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>Select file name</source>
        <translation>Dateinamen wählen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The file %1 could not be written: %2</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Choose another folder or name to save it in, or Cancel to discard it.</source>
        <translation>Wählen Sie zum Speichern einen anderen Ordner oder Namen, oder verwerfen Sie die Linie mit „Abbrechen“.</translation>
    </message>
    <message>
        <location line="+19"/>
        <location line="+7"/>
        <source>Add file to this database:<byte value="xd"/>
%1</source>
        <translation>Datei diesem Kartendateiindex hinzufügen:<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <location line="-6"/>
        <source>Add file to the active database?</source>
        <translation>Datei dem aktiven Kartendateiindex hinzufügen?</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Add to database?</source>
        <translation>Dem Kartendateiindex hinzufügen?</translation>
    </message>
    <message>
        <location filename="../../app/wait_dialog.h" line="+14"/>
        <source>This will take a while, please wait...</source>
        <translation>Das dauert eine Weile, bitte warten Sie…</translation>
    </message>
    <message>
        <location filename="../../view/chart_view_widget.cpp" line="+182"/>
        <source>Cu&amp;t</source>
        <translation>&amp;Ausschneiden</translation>
    </message>
    <message>
        <location filename="../../app/main_frame.cpp" line="-557"/>
        <location filename="../../view/chart_view_widget.cpp" line="+0"/>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <location filename="../../view/chart_view_widget.cpp" line="+1"/>
        <source>&amp;Paste</source>
        <translation>&amp;Einfügen</translation>
    </message>
    <message>
        <location filename="../../view/edit_view_commands.cpp" line="-720"/>
        <location filename="../../view/edit_view_input.cpp" line="+18"/>
        <location filename="../../view/view_commands.cpp" line="-46"/>
        <location filename="../../view/view_context_menus.cpp" line="-60"/>
        <source>Grid</source>
        <translation>Gitter</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/edit_view_input.cpp" line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+2"/>
        <location filename="../../view/view_context_menus.cpp" line="+2"/>
        <location line="+55"/>
        <source>Scale</source>
        <translation>Maßstab</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/edit_view_input.cpp" line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <location filename="../../view/view_context_menus.cpp" line="-54"/>
        <source>Track</source>
        <translation>Track</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <location filename="../../view/view_context_menus.cpp" line="+1"/>
        <source>Add/CFI Tracks</source>
        <translation>Tracks hinzugefügter/indexierter Daten</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/edit_view_input.cpp" line="+2"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <location filename="../../view/view_context_menus.cpp" line="+1"/>
        <location line="+53"/>
        <source>Waypoints</source>
        <translation>Wegpunkte</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/edit_view_input.cpp" line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+2"/>
        <location filename="../../view/view_context_menus.cpp" line="-51"/>
        <location line="+52"/>
        <source>Shore Line</source>
        <translation>Uferlinie</translation>
    </message>
    <message>
        <location line="+4"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="-24"/>
        <location filename="../../view/view_commands.cpp" line="+12"/>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-3"/>
        <source>Sounder View</source>
        <translation>Echolot-Ansicht</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-5"/>
        <source>Show Depth</source>
        <translation>Tiefe anzeigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Show Hardness</source>
        <translation>Bodenhärte anzeigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+2"/>
        <source>Show roughness</source>
        <translation>Rauigkeit anzeigen</translation>
    </message>
    <message>
        <location line="+4"/>
        <location filename="../../view/view_commands.cpp" line="+36"/>
        <source>Move backward</source>
        <translation>Eine Lotung zurück</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Move forward</source>
        <translation>Eine Lotung vor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Go To Extreme - Max Value</source>
        <translation>Zum Maximalwert springen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Go To Extreme - Min Value</source>
        <translation>Zum Minimalwert springen</translation>
    </message>
    <message>
        <location line="+4"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Add/insert new data point</source>
        <translation>Neue Lotung hinzufügen/einfügen</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>(1) Press button (2) Double-click endpoint</source>
        <translation>(1) Schaltfläche drücken (2) Endpunkt doppelklicken</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="+9"/>
        <source>Edit depth at current data point</source>
        <translation>Tiefe der aktuellen Lotung bearbeiten</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="-4"/>
        <source>Delete all more recent data</source>
        <translation>Alle neueren Daten löschen</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Delete all older data</source>
        <translation>Alle älteren Daten löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-4"/>
        <source>Remove closely spaced points</source>
        <translation>Eng beieinanderliegende Lotungen entfernen</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Remove all points with zero depth</source>
        <translation>Alle Lotungen mit Tiefe null entfernen</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="+4"/>
        <source>Decimate data</source>
        <translation>Daten ausdünnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Remove data outside set depth range</source>
        <translation>Daten außerhalb des Tiefenbereichs entfernen</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="-4"/>
        <source>Clean shoreline</source>
        <translation>Uferlinie bereinigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+6"/>
        <source>Set data type (depth vs shore line)</source>
        <translation>Datentyp festlegen (Tiefe oder Uferlinie)</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Shift Data / Tide</source>
        <translation>Daten verschieben / Pegel</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="-32"/>
        <source>Move max depth down</source>
        <translation>Max. Tiefe nach unten verschieben</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Move max depth up</source>
        <translation>Max. Tiefe nach oben verschieben</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Move min depth down</source>
        <translation>Min. Tiefe nach unten verschieben</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Move min depth up</source>
        <translation>Min. Tiefe nach oben verschieben</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../../view/view_commands.cpp" line="+3"/>
        <source>Clear Track Log</source>
        <translation>Trackaufzeichnung löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Re-create Track Log</source>
        <translation>Trackaufzeichnung neu erstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-3"/>
        <source>Set Grid Origin</source>
        <translation>Gitterursprung setzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+4"/>
        <source>Create waypoint from averaged &apos;Open&apos; data</source>
        <translation>Wegpunkt aus dem Mittel der geöffneten Daten erstellen</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="+32"/>
        <location filename="../../view/view_context_menus.cpp" line="-69"/>
        <location line="+56"/>
        <source>Mark Waypoint</source>
        <translation>Wegpunkt setzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-52"/>
        <source>Pan To Map Center</source>
        <translation>Zur Kartenmitte</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+53"/>
        <source>Waypoint Manager</source>
        <translation>Wegpunkt-Manager</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="+10"/>
        <source>Add File or Chart File Index</source>
        <translation>Datei oder Kartendateiindex hinzufügen</translation>
    </message>
    <message>
        <location line="+410"/>
        <location filename="../../view/view_edit_commands.cpp" line="-43"/>
        <source>Delete all more recent data?</source>
        <translation>Alle neueren Daten löschen?</translation>
    </message>
    <message>
        <location line="+10"/>
        <location filename="../../view/view_edit_commands.cpp" line="+11"/>
        <source>Delete all older data?</source>
        <translation>Alle älteren Daten löschen?</translation>
    </message>
    <message>
        <location line="+225"/>
        <source>Select file or index</source>
        <translation>Datei oder Kartendateiindex wählen</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>A database is active.<byte value="xd"/>
If you proceed, it will be removed.<byte value="xd"/>
Proceed?</source>
        <translation>Ein Kartendateiindex ist aktiv.<byte value="xd"/>
Wenn Sie fortfahren, wird er entfernt.<byte value="xd"/>
Fortfahren?</translation>
    </message>
    <message>
        <location filename="../../app/chart_index_manager_dialog.cpp" line="-72"/>
        <location filename="../../view/edit_view_commands.cpp" line="-654"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Chart File Index Manager</source>
        <translation>Kartendateiindex-Manager</translation>
    </message>
    <message>
        <location filename="../../view/edit_view_commands.cpp" line="+2"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Reload Active Chart File Index</source>
        <translation>Aktiven Kartendateiindex neu laden</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Trace Extreme Value</source>
        <translation>Herkunft des Extremwerts anzeigen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Print</source>
        <translation>&amp;Drucken</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="+30"/>
        <location filename="../../view/view_commands.cpp" line="+17"/>
        <location filename="../../view/view_print.cpp" line="+29"/>
        <source>Quick Print</source>
        <translation>Schnelldruck</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Print Preview</source>
        <translation>Druckvorschau</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="+2"/>
        <location filename="../../view/view_commands.cpp" line="-4"/>
        <source>Save Screenshot</source>
        <translation>Bildschirmfoto speichern</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Copy To Clipboard</source>
        <translation>In die Zwischenablage kopieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-52"/>
        <source>Quit editing</source>
        <translation>Bearbeitung beenden</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="-8"/>
        <location filename="../../view/view_commands.cpp" line="+16"/>
        <source>Undo changes</source>
        <translation>Änderungen rückgängig machen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>Redo changes</source>
        <translation>Änderungen wiederherstellen</translation>
    </message>
    <message>
        <location filename="../../view/edit_view_input.cpp" line="-24"/>
        <location filename="../../view/view_mouse.cpp" line="-1"/>
        <source>Delete data within range<byte value="xd"/>
(X to clicked point)?</source>
        <translation>Daten im Bereich löschen<byte value="xd"/>
(X bis zum angeklickten Punkt)?</translation>
    </message>
    <message>
        <location line="+17"/>
        <location filename="../../view/view_context_menus.cpp" line="-59"/>
        <location line="+54"/>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <location filename="../../app/gen_set_dialog.cpp" line="-60"/>
        <location filename="../../view/edit_view_input.cpp" line="+1"/>
        <location filename="../../view/view_commands.cpp" line="-68"/>
        <location filename="../../view/view_context_menus.cpp" line="-42"/>
        <source>Map</source>
        <translation>Karte</translation>
    </message>
    <message>
        <location filename="../../view/edit_view_input.cpp" line="+4"/>
        <source>Add/DB Tracks</source>
        <translation>Tracks hinzugefügter/indexierter Daten</translation>
    </message>
    <message>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="-25"/>
        <source>Reduce Sensitivity</source>
        <translation>Empfindlichkeit verringern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Increase Sensitivity</source>
        <translation>Empfindlichkeit erhöhen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Reset Sensitivity and Contrast</source>
        <translation>Empfindlichkeit und Kontrast zurücksetzen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Reduce Contrast</source>
        <translation>Kontrast verringern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Increase Contrast</source>
        <translation>Kontrast erhöhen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show Original Depth</source>
        <translation>Ursprüngliche Tiefe anzeigen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show Updated Depth</source>
        <translation>Korrigierte Tiefe anzeigen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Refine Frame</source>
        <translation>Ausschnitt verfeinern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Refine All</source>
        <translation>Alles verfeinern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Smooth Frame</source>
        <translation>Ausschnitt glätten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Smooth All</source>
        <translation>Alles glätten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Manual Draw</source>
        <translation>Von Hand zeichnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show Mini Map</source>
        <translation>Minikarte anzeigen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Remove Updated Depth From File</source>
        <translation>Korrigierte Tiefe aus der Datei entfernen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Create PV from FV</source>
        <translation>PV aus FV erstellen</translation>
    </message>
    <message>
        <location line="+87"/>
        <source>Working through the channel; Esc stops it and changes nothing.</source>
        <translation>Der Kanal wird verarbeitet; Esc bricht ab, ohne etwas zu ändern.</translation>
    </message>
    <message>
        <location line="+134"/>
        <source>A copy cannot be saved over its own file %1; choose another name, or Save to write into it.</source>
        <translation>Eine Kopie kann nicht über ihre eigene Datei %1 gespeichert werden. Wählen Sie einen anderen Namen, oder schreiben Sie mit „Speichern“ in die Datei.</translation>
    </message>
    <message>
        <location filename="../../view/view_commands.cpp" line="-13"/>
        <source>&amp;Display</source>
        <translation>An&amp;zeige</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Map</source>
        <translation>&amp;Karte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Live</source>
        <translation>&amp;Live</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ed&amp;iting</source>
        <translation>Lo&amp;tungen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Tools</source>
        <translation>&amp;Werkzeuge</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Settings</source>
        <translation>&amp;Einstellungen</translation>
    </message>
    <message>
        <location filename="../../app/main_frame.cpp" line="-177"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>E&amp;xport</source>
        <translation>E&amp;xport</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Flankview and &amp;Charts</source>
        <translation>Flank&amp;view und Karten</translation>
    </message>
    <message>
        <location line="+7"/>
        <location filename="../../view/view_context_menus.cpp" line="+2"/>
        <source>Survey Grid</source>
        <translation>Vermessungsraster</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../../view/view_context_menus.cpp" line="+5"/>
        <source>Depth Labels</source>
        <translation>Tiefenbeschriftung</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+70"/>
        <location filename="../../view/view_context_menus.cpp" line="+2"/>
        <source>Water Temp</source>
        <translation>Wassertemperatur</translation>
    </message>
    <message>
        <location line="-67"/>
        <source>Adjust Background Map…</source>
        <translation>Hintergrundkarte ausrichten…</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Show Vegetation</source>
        <translation>Bewuchs anzeigen</translation>
    </message>
    <message>
        <location filename="../../app/gen_set_dialog.cpp" line="-32"/>
        <location filename="../../view/view_commands.cpp" line="+2"/>
        <location line="+106"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location filename="../../view/view_commands.cpp" line="-104"/>
        <source>View 3D</source>
        <translation>3D-Ansicht</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Create Map</source>
        <translation>Karte erstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Filter Map</source>
        <translation>Karte filtern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Local Update</source>
        <translation>Lokal aktualisieren</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Get Area/Volume</source>
        <translation>Fläche/Volumen ermitteln</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Connect (F3)</source>
        <translation>Verbinden (F3)</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Draw Line...</source>
        <translation>Linie zeichnen…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear Area...</source>
        <translation>Bereich leeren…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Create Depth Data...</source>
        <translation>Tiefendaten erstellen…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Get Distance...</source>
        <translation>Entfernung messen…</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Tide Correction</source>
        <translation>Pegelkorrektur</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>&amp;Help (F1)</source>
        <translation>&amp;Hilfe (F1)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export to MV Live</source>
        <translation>Nach MV Live exportieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Create Map Image</source>
        <translation>Kartenbild erstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Create Mobile Map for Kelvor Velmo</source>
        <translation>Mobile Karte für Kelvor Velmo erstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Create Contour Lines</source>
        <translation>Tiefenlinien erstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Create Shoreline/base Map</source>
        <translation>Uferlinie/Grundkarte erstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Create Lowrance lcm map from mp files</source>
        <translation>Lowrance-lcm-Karte aus mp-Dateien erstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Convert Line to Track</source>
        <translation>Linie in Track umwandeln</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Convert Selected Contour</source>
        <translation>Gewählte Tiefenlinie umwandeln</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Print	Ctrl+P</source>
        <translation>&amp;Drucken	Ctrl+P</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Update Brevanta Content</source>
        <translation>Brevanta-Inhalt aktualisieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Create Brevanta IMG Layer</source>
        <translation>Brevanta-IMG-Ebene erstellen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Brevanta</source>
        <translation>Brevanta</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Area In View</source>
        <translation>Sichtbarer Bereich</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>From File Delimiter</source>
        <translation>Aus Begrenzungsdatei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Launch Google Earth</source>
        <translation>Google Earth starten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Show Flankview Mosaic</source>
        <translation>Flankview-Mosaik anzeigen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Load Flankview Data</source>
        <translation>Flankview-Daten laden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Replay Flankview Data</source>
        <translation>Flankview-Daten abspielen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear Mosaic</source>
        <translation>Mosaik löschen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reduce Speckle</source>
        <translation>Rauschen verringern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Histogram</source>
        <translation>Histogramm</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stop Live Draw</source>
        <translation>Live-Zeichnen anhalten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Redraw Active FV FileIndex</source>
        <translation>Aktiven FV-Dateiindex neu zeichnen</translation>
    </message>
    <message>
        <location filename="../../app/chart_index_manager_dialog.cpp" line="+1"/>
        <location filename="../../view/view_commands.cpp" line="+1"/>
        <source>FV File Index Manager</source>
        <translation>FV-Dateiindex-Manager</translation>
    </message>
    <message>
        <location filename="../../app/gen_set_dialog.cpp" line="+75"/>
        <location filename="../../view/view_context_menus.cpp" line="-20"/>
        <source>3D</source>
        <translation>3D</translation>
    </message>
    <message>
        <location filename="../../view/view_context_menus.cpp" line="+1"/>
        <source>Trace Data</source>
        <translation>Herkunft anzeigen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Contours</source>
        <translation>Tiefenlinien</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+58"/>
        <source>Black Contours</source>
        <translation>Schwarze Tiefenlinien</translation>
    </message>
    <message>
        <location line="-57"/>
        <location line="+58"/>
        <source>Course Up</source>
        <translation>Kurs oben</translation>
    </message>
    <message>
        <location line="-57"/>
        <location line="+58"/>
        <source>Night Mode</source>
        <translation>Nachtmodus</translation>
    </message>
    <message>
        <location line="-56"/>
        <location line="+58"/>
        <location line="+31"/>
        <source>Full Screen</source>
        <translation>Vollbild</translation>
    </message>
    <message>
        <location line="-44"/>
        <source>2D</source>
        <translation>2D</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Freeze</source>
        <translation>Einfrieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Release</source>
        <translation>Freigeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Set Pivot</source>
        <translation>Drehpunkt setzen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>True AR</source>
        <translation>Echtes Seitenverhältnis</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>AR/Stretch</source>
        <translation>Seitenverhältnis/Überhöhung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Mesh</source>
        <translation>Gitternetz</translation>
    </message>
    <message>
        <location line="+28"/>
        <location line="+1"/>
        <source>Map Here</source>
        <translation>Hier kartieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open (Main View)</source>
        <translation>Öffnen (in der Karte)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Open (Edit Only)</source>
        <translation>Öffnen (im Lotungseditor)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Batch Update Area In View</source>
        <translation>Sichtbaren Bereich stapelweise aktualisieren</translation>
    </message>
    <message>
        <location filename="../../app/about_dialog.cpp" line="+36"/>
        <source>About Selvang Marevo</source>
        <translation>Info über Selvang Marevo</translation>
    </message>
    <message>
        <location filename="../../app/auto_save.cpp" line="+44"/>
        <source>Select Chart File Index</source>
        <translation>Kartendateiindex wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../app/view_chart_index.cpp" line="-243"/>
        <location filename="../../view/edit_view_commands.cpp" line="+627"/>
        <source>Marevo Index (*.mvi)</source>
        <translation>Marevo-Kartendateiindex (*.mvi)</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>no free file name</source>
        <translation>kein freier Dateiname</translation>
    </message>
    <message>
        <location filename="../../app/auto_save_dialog.cpp" line="+27"/>
        <source>Browse...</source>
        <translation>Durchsuchen…</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Automatic Save</source>
        <translation>Automatisches Speichern</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>&apos;Auto Save&apos; On</source>
        <translation>Automatisch speichern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&apos;Add Chart File Index on New&apos; On</source>
        <translation>Kartendateiindex bei „Neu“ hinzufügen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Filename:</source>
        <translation>Dateiname:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Directory:</source>
        <translation>Ordner:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Add new files to above index</source>
        <translation>Neue Dateien dem obigen Kartendateiindex hinzufügen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Index file:</source>
        <translation>Kartendateiindex:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Add imported files to above index</source>
        <translation>Importierte Dateien dem obigen Kartendateiindex hinzufügen</translation>
    </message>
    <message>
        <location filename="../../app/btype_dialog.cpp" line="+24"/>
        <source>Bottom type settings</source>
        <translation>Bodenart-Einstellungen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Selvang .dat/.son analysis</source>
        <translation>Selvang-.dat/.son-Auswertung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Saltwater</source>
        <translation>Salzwasser</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Gain:</source>
        <translation>Verstärkung:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Alpha:</source>
        <translation>Alpha:</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../../app/gen_set_dialog.cpp" line="-12"/>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Bottom hardness</source>
        <translation>Bodenhärte</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+6"/>
        <location filename="../../app/gen_set_dialog.cpp" line="+1"/>
        <source>Display colors:</source>
        <translation>Anzeigefarben:</translation>
    </message>
    <message>
        <location line="-4"/>
        <location line="+6"/>
        <location filename="../../app/gen_set_dialog.cpp" line="-43"/>
        <source>Max:</source>
        <translation>Max.:</translation>
    </message>
    <message>
        <location line="-5"/>
        <location line="+6"/>
        <location filename="../../app/gen_set_dialog.cpp" line="+1"/>
        <source>Min:</source>
        <translation>Min.:</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>Vegetation</source>
        <translation>Bewuchs</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>2D color display</source>
        <translation>2D-Farbanzeige</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Layering</source>
        <translation>Überlagerung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Hide below &apos;Min&apos; on layered view</source>
        <translation>Unter „Min.“ in der Überlagerung ausblenden</translation>
    </message>
    <message>
        <location filename="../../app/chart_document.cpp" line="+29"/>
        <location filename="../../app/document_base.cpp" line="+109"/>
        <source>Data format not supported</source>
        <translation>Datenformat wird nicht unterstützt</translation>
    </message>
    <message>
        <location filename="../../app/chart_index_manager.cpp" line="+31"/>
        <source>Marevo Chart File Index (*.mvi)</source>
        <translation>Marevo-Kartendateiindex (*.mvi)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Enter name of new chart file index</source>
        <translation>Namen des neuen Kartendateiindexes eingeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select chart file index</source>
        <translation>Kartendateiindex wählen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Marevo FV File Index (*.fvi)</source>
        <translation>Marevo-FV-Dateiindex (*.fvi)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Enter name of new FV file index</source>
        <translation>Namen des neuen FV-Dateiindexes eingeben</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Select FV file index</source>
        <translation>FV-Dateiindex wählen</translation>
    </message>
    <message>
        <location line="+62"/>
        <source>The chart file index could not be saved:<byte value="xd"/>
%1: %2</source>
        <translation>Der Kartendateiindex konnte nicht gespeichert werden:<byte value="xd"/>
%1: %2</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>No FV file index is open to add files to. Open one with Open, or make one with New, first.</source>
        <translation>Es ist kein FV-Dateiindex geöffnet, dem Dateien hinzugefügt werden könnten. Öffnen Sie zuerst einen mit „Öffnen“, oder legen Sie einen mit „Neu“ an.</translation>
    </message>
    <message>
        <location line="-73"/>
        <source>%1 was not opened: it is not a readable chart file index. %2</source>
        <translation>%1 wurde nicht geöffnet (kein lesbarer Kartendateiindex): %2</translation>
    </message>
    <message>
        <location line="-6"/>
        <source>The FV file index could not be saved:<byte value="xd"/>
%1: %2</source>
        <translation>Der FV-Dateiindex konnte nicht gespeichert werden:<byte value="xd"/>
%1: %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 was not opened: it is not a readable FV file index. %2</source>
        <translation>%1 wurde nicht geöffnet (kein lesbarer FV-Dateiindex): %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The chart file index shown before stays open: %1</source>
        <translation>Der zuvor angezeigte Kartendateiindex bleibt geöffnet: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The FV file index shown before stays open: %1</source>
        <translation>Der zuvor angezeigte FV-Dateiindex bleibt geöffnet: %1</translation>
    </message>
    <message>
        <location line="+76"/>
        <location filename="../../app/document_base.h" line="+113"/>
        <location filename="../../app/kelvor_app.cpp" line="-684"/>
        <location filename="../../app/view_chart_index.cpp" line="+0"/>
        <location line="+205"/>
        <location filename="../../view/edit_view_commands.cpp" line="+0"/>
        <location filename="../../view/view_tools.cpp" line="+30"/>
        <source>Marevo Files (*.mvd)</source>
        <translation>Marevo-Dateien (*.mvd)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select file(s) to be included in database</source>
        <translation>Datei(en) für den Kartendateiindex wählen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Selvang sonar log files (*.dat)</source>
        <translation>Selvang-Sonaraufzeichnungen (*.dat)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Selvang sonar log files (*.son)</source>
        <translation>Selvang-Sonaraufzeichnungen (*.son)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Select file(s) to be included in scanbase</source>
        <translation>Datei(en) für den FV-Dateiindex wählen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Too many files selected, please select<byte value="xd"/>
 a smaller number of files.</source>
        <translation>Zu viele Dateien ausgewählt. Bitte wählen Sie<byte value="xd"/>
weniger Dateien aus.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Too many files selected, please select<byte value="xd"/>
 a smaller number of files</source>
        <translation>Zu viele Dateien ausgewählt. Bitte wählen Sie<byte value="xd"/>
weniger Dateien aus</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No new files were selected</source>
        <translation>Es wurden keine neuen Dateien ausgewählt</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>File type not supported.</source>
        <translation>Dieser Dateityp wird nicht unterstützt.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>No new files were found</source>
        <translation>Es wurden keine neuen Dateien gefunden</translation>
    </message>
    <message>
        <location filename="../../app/data_exchange.cpp" line="+35"/>
        <source>Please enter an integer.</source>
        <translation>Bitte geben Sie eine ganze Zahl ein.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Please enter a number.</source>
        <translation>Bitte geben Sie eine Zahl ein.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Please enter an integer between %1 and %2.</source>
        <translation>Bitte geben Sie eine ganze Zahl zwischen %1 und %2 ein.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Please enter a number between %1 and %2.</source>
        <translation>Bitte geben Sie eine Zahl zwischen %1 und %2 ein.</translation>
    </message>
    <message>
        <location filename="../../app/document_base.cpp" line="-88"/>
        <location filename="../../app/view_document.cpp" line="+21"/>
        <source>Main</source>
        <translation>Karte</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../app/kelvor_edit_doc.cpp" line="+10"/>
        <source>Edit</source>
        <translation>Editor</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sonar</source>
        <translation>Sonar</translation>
    </message>
    <message>
        <location line="+24"/>
        <location line="+109"/>
        <location line="+21"/>
        <location filename="../../app/kelvor_app.cpp" line="+550"/>
        <location line="+31"/>
        <location filename="../../app/kelvor_edit_doc.cpp" line="-5"/>
        <location filename="../../app/view_document.cpp" line="-9"/>
        <location filename="../../view/view_layer_commands.cpp" line="+329"/>
        <location filename="../../view/view_lifecycle.cpp" line="+273"/>
        <source>Untitled</source>
        <translation>Unbenannt</translation>
    </message>
    <message>
        <location line="-122"/>
        <source>Failed to open document.<byte value="xd"/>
%1: %2</source>
        <translation>Das Dokument konnte nicht geöffnet werden.<byte value="xd"/>
%1: %2</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Failed to open document.<byte value="xd"/>
%1: not enough memory</source>
        <translation>Das Dokument konnte nicht geöffnet werden.<byte value="xd"/>
%1: Nicht genug Speicher</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Failed to save document.<byte value="xd"/>
%1: %2</source>
        <translation>Das Dokument konnte nicht gespeichert werden.<byte value="xd"/>
%1: %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Access denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <location line="+36"/>
        <location line="+2"/>
        <location filename="../../view/sonar_lab_view_commands.cpp" line="+9"/>
        <source>Save As</source>
        <translation>Speichern unter</translation>
    </message>
    <message>
        <location filename="../../app/file_holder.h" line="+30"/>
        <source>%1 is open in the window &quot;%2&quot;, and saving over it would lose what that window holds.<byte value="xd"/>
Choose another name.</source>
        <translation>%1 ist im Fenster „%2“ geöffnet; beim Überschreiben ginge der Inhalt dieses Fensters verloren.<byte value="xd"/>
Wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1 is open in the window &quot;%2&quot;, and replacing it would lose what that window holds.<byte value="xd"/>
Nothing was imported into it. Close the file in that window, or open another file there, first.</source>
        <translation>%1 ist im Fenster „%2“ geöffnet; beim Ersetzen ginge der Inhalt dieses Fensters verloren.<byte value="xd"/>
Es wurde nichts in die Datei importiert. Schließen Sie die Datei zuerst in diesem Fenster oder öffnen Sie dort eine andere Datei.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 is open in the window &quot;%2&quot;, and changing it here would lose what that window holds.<byte value="xd"/>
The point was not deleted. Delete it in that window.</source>
        <translation>%1 ist im Fenster „%2“ geöffnet; beim Ändern der Datei hier ginge der Inhalt dieses Fensters verloren.<byte value="xd"/>
Die Lotung wurde nicht gelöscht. Löschen Sie sie in diesem Fenster.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 is open in the window &quot;%2&quot;, and making it anew would lose what that window holds.<byte value="xd"/>
Nothing was written. Close that window first.</source>
        <translation>%1 ist im Fenster „%2“ geöffnet; beim Neuerstellen ginge der Inhalt dieses Fensters verloren.<byte value="xd"/>
Es wurde nichts geschrieben. Schließen Sie zuerst dieses Fenster.</translation>
    </message>
    <message>
        <location filename="../../app/document_base.cpp" line="+41"/>
        <source>Save the changes in the window &quot;%1&quot;?</source>
        <translation>Änderungen im Fenster „%1“ speichern?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save the changes in the window &quot;%1&quot; to %2?</source>
        <translation>Änderungen im Fenster „%1“ in %2 speichern?</translation>
    </message>
    <message>
        <location filename="../../app/edit_depth_dialog.cpp" line="+17"/>
        <source>Input depth</source>
        <translation>Tiefe eingeben</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../../app/gen_set_dialog.cpp" line="+3"/>
        <source>Depth:</source>
        <translation>Tiefe:</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Apply to all</source>
        <translation>Auf alle anwenden</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Shore line data: a depth of -1 marks a point that the map calculation does not use.</source>
        <translation>Uferliniendaten: Eine Tiefe von -1 kennzeichnet einen Punkt, den die Kartenberechnung nicht verwendet.</translation>
    </message>
    <message>
        <location filename="../../app/help_view_widget.cpp" line="+46"/>
        <source>This topic is on the web page of Marevo.</source>
        <translation>Dieses Thema finden Sie auf der Marevo-Webseite.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The guide opens in the desktop&apos;s document viewer.</source>
        <translation>Die Anleitung wird im Dokumentbetrachter des Desktops geöffnet.</translation>
    </message>
    <message>
        <location filename="../../app/import_settings_dialog.cpp" line="+22"/>
        <source>Import Settings</source>
        <translation>Importeinstellungen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Allow import of non 200kHz data (eg 83kHz - B000.SON)</source>
        <translation>Auch Daten anderer Frequenzen als 200 kHz importieren (z.&#xa0;B. 83 kHz, B000.SON)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Note: 200kHz must be used for bottom hardness</source>
        <translation>Hinweis: Für die Bodenhärte sind 200-kHz-Daten nötig</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Add imported files to the CFI selected in the AutoSave settings</source>
        <translation>Importierte Dateien dem unter „Automatisches Speichern“ gewählten Kartendateiindex hinzufügen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ask for tide correction when importing data</source>
        <translation>Beim Datenimport nach der Pegelkorrektur fragen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Apply track smoothing</source>
        <translation>Track glätten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ask for X/Y/Z/Tilt/Latency correction</source>
        <translation>Nach X/Y/Z-, Neigungs- und Latenzkorrektur fragen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Sentences to extract:</source>
        <translation>Zu lesende Sätze:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>GPS:</source>
        <translation>GPS:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sounder:</source>
        <translation>Echolot:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Display track content before proceeding</source>
        <translation>Track-Inhalt vor dem Fortfahren anzeigen</translation>
    </message>
    <message>
        <location filename="../../app/kelvor_edit_doc.h" line="+19"/>
        <source>Marevo Files (Edit only) (*.mvd)</source>
        <translation>Marevo-Dateien (im Lotungseditor) (*.mvd)</translation>
    </message>
    <message>
        <location filename="../../app/quick_edit.h" line="+13"/>
        <source>...this file.</source>
        <translation>… diese Datei.</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../../app/view_chart_index.cpp" line="-95"/>
        <source>Clicked point found in:</source>
        <translation>Angeklickte Lotung gefunden in:</translation>
    </message>
    <message>
        <location filename="../../app/wait_dialog.cpp" line="+10"/>
        <source>Processing</source>
        <translation>Verarbeitung</translation>
    </message>
    <message>
        <location filename="../../app/window_manager_dialog.cpp" line="+14"/>
        <source>Windows</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Activate</source>
        <translation>&amp;Aktivieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Close Window(s)</source>
        <translation>Fenster &amp;schließen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../view/edit_view.cpp" line="+107"/>
        <location filename="../../view/view_lifecycle.cpp" line="+41"/>
        <source>No Fix</source>
        <translation>Keine Position</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../view/view_lifecycle.cpp" line="+2"/>
        <source>NA</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <location line="+151"/>
        <source>Bitmap (*.bmp)</source>
        <translation>Bitmap (*.bmp)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Portable Network Graphics (*.png)</source>
        <translation>Portable Network Graphics (*.png)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>unknown image type</source>
        <translation>Unbekannter Bildtyp</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Enter image filename</source>
        <translation>Dateinamen des Bildes eingeben</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>The image could not be saved to %1: %2</source>
        <translation>Das Bild konnte nicht unter %1 gespeichert werden: %2</translation>
    </message>
    <message>
        <location filename="../../view/layer_command_rules.cpp" line="+63"/>
        <source>You do not have enough memory for this resolution setting.<byte value="xd"/>
Please reduce the resolution, or the size of the internal map.</source>
        <translation>Für diese Auflösung ist nicht genug Speicher vorhanden.<byte value="xd"/>
Bitte verringern Sie die Auflösung oder die Größe der internen Karte.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>You must restart Marevo for a change in resolution to have effect.</source>
        <translation>Marevo muss neu gestartet werden, damit die geänderte Auflösung wirkt.</translation>
    </message>
    <message>
        <location filename="../../view/view_layer_commands.cpp" line="-293"/>
        <source>Your Brevanta SD card was successfully updated with new chart data.</source>
        <translation>Ihre Brevanta-SD-Karte wurde erfolgreich mit neuen Kartendaten aktualisiert.</translation>
    </message>
    <message>
        <location line="+124"/>
        <source>You cannot add content to an existing IMG layer.<byte value="xd"/>
Please rename the existing IMG layer to something else (eg IMG1).</source>
        <translation>Einer bestehenden IMG-Ebene kann kein Inhalt hinzugefügt werden.<byte value="xd"/>
Bitte benennen Sie die bestehende IMG-Ebene um (z.&#xa0;B. IMG1).</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Bkg map, problem with image resolution.</source>
        <translation>Hintergrundkarte: Problem mit der Bildauflösung.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The SD card is write protected, please check the latch on the card.</source>
        <translation>Die SD-Karte ist schreibgeschützt. Bitte prüfen Sie den Schreibschutzschalter der Karte.</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>The chart card&apos;s folder could not be prepared:<byte value="xd"/>
%1</source>
        <translation>Der Ordner auf der SD-Karte konnte nicht vorbereitet werden:<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Error: The new area did not fit inside the current custom map.<byte value="xd"/>
See the Getting started guide for instructions on how<byte value="xd"/>
to create a new custom map.</source>
        <translation>Fehler: Der neue Bereich passt nicht in die aktuelle eigene Karte.<byte value="xd"/>
Wie Sie eine neue eigene Karte anlegen,<byte value="xd"/>
steht in der Anleitung „Erste Schritte“.</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Your Brevanta SD card was successfully updated<byte value="xd"/>
with new chart data.<byte value="xd"/>
Would you like to change background map display<byte value="xd"/>
to the custom Brevanta map?</source>
        <translation>Ihre Brevanta-SD-Karte wurde erfolgreich<byte value="xd"/>
mit neuen Kartendaten aktualisiert.<byte value="xd"/>
Möchten Sie als Hintergrundkarte<byte value="xd"/>
die eigene Brevanta-Karte anzeigen?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Change background map?</source>
        <translation>Hintergrundkarte wechseln?</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>No program of this desktop opens .kml files, so Google Earth could not be started. The area shown is in the file
%1</source>
        <translation>Auf diesem Desktop ist kein Programm für .kml-Dateien eingerichtet; Google Earth konnte daher nicht gestartet werden. Der angezeigte Bereich wurde in der Datei
%1
gespeichert.</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>FV init.</source>
        <translation>FV-Mosaik</translation>
    </message>
    <message>
        <location filename="../../view/view_map_commands.cpp" line="+633"/>
        <source>All stated depths (as numbers) during data<byte value="xd"/>
editing are raw/uncompensated values.</source>
        <translation>Alle beim Bearbeiten angezeigten Tiefen (als Zahlen)<byte value="xd"/>
sind unkorrigierte Rohwerte.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Tide correction is on</source>
        <translation>Pegelkorrektur ist eingeschaltet</translation>
    </message>
    <message>
        <location filename="../../view/view_settings.cpp" line="-21"/>
        <source>You must restart Marevo<byte value="xd"/>
for a change in map size<byte value="xd"/>
to have effect.</source>
        <translation>Marevo muss neu gestartet werden,<byte value="xd"/>
damit die geänderte Kartengröße<byte value="xd"/>
wirkt.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Map size changed</source>
        <translation>Kartengröße geändert</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Mapping errors may be very large when<byte value="xd"/>
using a large interpolation limit.</source>
        <translation>Bei einer großen Interpolationsgrenze können<byte value="xd"/>
die Kartenfehler sehr groß werden.</translation>
    </message>
    <message>
        <location filename="../../view/view_startup.cpp" line="+29"/>
        <source>Tide data error: turning off tide correction!</source>
        <translation>Fehler in den Pegeldaten: Die Pegelkorrektur wird ausgeschaltet!</translation>
    </message>
    <message>
        <location filename="../../view/view_tools.cpp" line="-1"/>
        <source>Select file</source>
        <translation>Datei wählen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Could not open the selected file.</source>
        <translation>Die gewählte Datei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The file did not contain enough data.</source>
        <translation>Die Datei enthält nicht genug Daten.</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>Clear the map within the selected area?</source>
        <translation>Die Karte innerhalb des gewählten Bereichs leeren?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear the map outside the selected area?</source>
        <translation>Die Karte außerhalb des gewählten Bereichs leeren?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Clear area?</source>
        <translation>Bereich leeren?</translation>
    </message>
    <message>
        <location filename="../../view/qt_view_services.cpp" line="+45"/>
        <source>This window cannot show the dialog of the command; nothing was changed.</source>
        <translation>Dieses Fenster kann den Dialog des Befehls nicht anzeigen; es wurde nichts geändert.</translation>
    </message>
    <message>
        <location filename="../../view/view_print.cpp" line="-2"/>
        <source>The chart could not be printed: no default printer is set up.<byte value="xd"/>
Use File &gt; Print... to choose a printer.</source>
        <translation>Die Karte konnte nicht gedruckt werden: Es ist kein Standarddrucker eingerichtet.<byte value="xd"/>
Wählen Sie mit Datei &gt; Drucken… einen Drucker.</translation>
    </message>
    <message>
        <location filename="../../platform/serial_port.cpp" line="+216"/>
        <source>this is no port name; choose a device such as /dev/ttyUSB0.</source>
        <translation>Das ist kein Portname; bitte geben Sie ein Gerät wie /dev/ttyUSB0 an.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the port does not exist on this machine.</source>
        <translation>Diesen Port gibt es auf diesem Rechner nicht.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>no permission to open the port: the user must be in the group &quot;dialout&quot; (log in again after being added).</source>
        <translation>Keine Berechtigung zum Öffnen des Ports: Der Benutzer muss in der Gruppe „dialout“ sein (melden Sie sich nach der Aufnahme in die Gruppe neu an).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the port is in use by another program.</source>
        <translation>Der Port wird von einem anderen Programm benutzt.</translation>
    </message>
    <message>
        <location filename="../../platform/unit_symbols.cpp" line="+16"/>
        <source>m</source>
        <comment>unit of length</comment>
        <translation>m</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>km</source>
        <comment>unit of length</comment>
        <translation>km</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ft</source>
        <comment>unit of length</comment>
        <translation>ft</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>mi</source>
        <comment>unit of length</comment>
        <translation>mi</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>nm</source>
        <comment>unit of length</comment>
        <translation>sm</translation>
    </message>
    <message>
        <location filename="../../platform/number_fields.cpp" line="+14"/>
        <location filename="../../platform/unit_symbols.cpp" line="+24"/>
        <source>.</source>
        <comment>decimal separator</comment>
        <translation>,</translation>
    </message>
    <message>
        <location filename="../../platform/unit_symbols.cpp" line="+29"/>
        <source>%1%2</source>
        <comment>number and unit</comment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <location filename="../../platform/number_fields.cpp" line="+59"/>
        <source>%1: please enter a number, such as %2.</source>
        <translation>%1: Bitte geben Sie eine Zahl ein, z.&#xa0;B. %2.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: please enter a whole number, such as 2.</source>
        <translation>%1: Bitte geben Sie eine ganze Zahl ein, z.&#xa0;B. 2.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: please enter a number between %2 and %3.</source>
        <translation>%1: Bitte geben Sie eine Zahl zwischen %2 und %3 ein.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: please enter a whole number between %2 and %3.</source>
        <translation>%1: Bitte geben Sie eine ganze Zahl zwischen %2 und %3 ein.</translation>
    </message>
    <message>
        <location filename="../../app/chart_index_manager.cpp" line="-70"/>
        <source>No index is open to add files to. Open one with Open or Open Default, or make one with New, first.</source>
        <translation>Es ist kein Dateiindex geöffnet, dem Dateien hinzugefügt werden könnten. Öffnen Sie zuerst einen mit „Öffnen“ oder „Standardindex öffnen“, oder legen Sie einen mit „Neu“ an.</translation>
    </message>
    <message>
        <location filename="../../app/data_exchange.cpp" line="+71"/>
        <source>%1<byte value="xd"/>
Field: %2</source>
        <translation>%2: %1</translation>
    </message>
    <message>
        <location filename="../../platform/unit_symbols.cpp" line="-31"/>
        <source>1234567</source>
        <comment>digit groups</comment>
        <translation>1&#xa0;234&#xa0;567</translation>
    </message>
    <message>
        <location filename="../../app/file_routing.cpp" line="+38"/>
        <source>The recording %1 does not exist.</source>
        <translation>Die Sonaraufzeichnung %1 existiert nicht.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The recording %1 cannot be read: %2</source>
        <translation>Die Sonaraufzeichnung %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>it is a folder</source>
        <translation>Das ist ein Ordner</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: none of B000.SON, B001.SON, B004.SON or B00PV.SON is in the folder %2.</source>
        <translation>%1: Keine der Dateien B000.SON, B001.SON, B004.SON oder B00PV.SON liegt im Ordner %2.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1: the folder of its channel files, %2, does not exist.</source>
        <translation>%1: Der Ordner der Kanaldateien, %2, existiert nicht.</translation>
    </message>
    <message>
        <location filename="../../platform/prompts.cpp" line="+237"/>
        <source>These files exist already and would be replaced:<byte value="xd"/>
<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
Replace them?</source>
        <translation>Folgende Dateien sind bereits vorhanden und würden ersetzt:<byte value="xd"/>
<byte value="xd"/>
%1<byte value="xd"/>
<byte value="xd"/>
Sollen sie ersetzt werden?</translation>
    </message>
    <message>
        <location filename="../../view/edit_view_commands.cpp" line="-205"/>
        <location filename="../../view/view_edit_commands.cpp" line="+41"/>
        <source>Decimate (and lose) data?</source>
        <translation>Daten ausdünnen? Die entfernten Lotungen gehen verloren.</translation>
    </message>
    <message>
        <location line="+9"/>
        <location filename="../../view/view_edit_commands.cpp" line="-17"/>
        <source>Apply range limit (and lose) data?</source>
        <translation>Bereichsgrenze anwenden? Daten außerhalb gehen verloren.</translation>
    </message>
    <message>
        <location line="+6"/>
        <location filename="../../view/view_edit_commands.cpp" line="+6"/>
        <source>There is no data in the set range.<byte value="xd"/>
Please set a range that includes data points.</source>
        <translation>Im eingestellten Bereich liegen keine Daten.<byte value="xd"/>
Bitte stellen Sie einen Bereich ein, der Lotungen enthält.</translation>
    </message>
    <message>
        <location filename="../../view/view_context_menus.cpp" line="-20"/>
        <source>1 m (~3 ft)</source>
        <translation>1 m (~3 ft)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>2 m (~7 ft)</source>
        <translation>2 m (~7 ft)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>5 m (~16 ft)</source>
        <translation>5 m (~16 ft)</translation>
    </message>
    <message>
        <location filename="../../app/view_chart_index.cpp" line="+39"/>
        <source>The point was not deleted: points are deleted in edit mode, where a deletion can be undone, and edit mode cannot start while a map is being made, filtered or updated, or in the 3D view.</source>
        <translation>Die Lotung wurde nicht gelöscht: Lotungen werden im Bearbeitungsmodus gelöscht, wo sich eine Löschung rückgängig machen lässt, und der Bearbeitungsmodus kann nicht beginnen, solange eine Karte erstellt, gefiltert oder aktualisiert wird oder die 3D-Ansicht offen ist.</translation>
    </message>
    <message>
        <location filename="../../app/chart_index_scan.cpp" line="+185"/>
        <source>Wrong beam!<byte value="xd"/>
This is not an FV beam. The FV beams are B002.SON and B003.SON.</source>
        <translation>Falscher Strahl!<byte value="xd"/>
Dies ist kein FV-Strahl. Die FV-Strahlen sind B002.SON und B003.SON.</translation>
    </message>
    <message>
        <location filename="../../app/command_target.cpp" line="+13"/>
        <source>a file it read is incomplete</source>
        <translation>Eine gelesene Datei ist unvollständig</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a file it read is damaged or has another format</source>
        <translation>Eine gelesene Datei ist beschädigt oder hat ein anderes Format</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the system refused to read or write a file</source>
        <translation>Das System hat das Lesen oder Schreiben einer Datei verweigert</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>an internal error stopped the work on a file</source>
        <translation>Ein interner Fehler hat die Arbeit an einer Datei abgebrochen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>there is not enough memory</source>
        <translation>Es ist nicht genug Speicher frei</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>The command &quot;%1&quot; failed: %2</source>
        <translation>Der Befehl „%1“ ist fehlgeschlagen: %2.</translation>
    </message>
    <message>
        <location filename="../../app/chart_index.cpp" line="+123"/>
        <source>Its counts and its length do not fit the layout of a chart file index.</source>
        <translation>Einträge und Länge der Datei passen nicht zum Aufbau eines Kartendateiindexes.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Its counts and its length do not fit the layout of an FV file index.</source>
        <translation>Einträge und Länge der Datei passen nicht zum Aufbau eines FV-Dateiindexes.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>It lists %1, which is a sonar recording, not a chart data file.</source>
        <translation>Die Datei führt %1 auf, eine Sonaraufzeichnung und keine Kartendatei.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>It lists %1, which is a chart data file, not a sonar recording.</source>
        <translation>Die Datei führt %1 auf, eine Kartendatei und keine Sonaraufzeichnung.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>It is a sonar recording.</source>
        <translation>Die Datei ist eine Sonaraufzeichnung.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>It is a chart data file.</source>
        <translation>Die Datei ist eine Kartendatei.</translation>
    </message>
    <message>
        <location line="+92"/>
        <source>%1 was not read as a chart file index here, so it is not written over.</source>
        <translation>%1 wurde hier nicht als Kartendateiindex gelesen und wird deshalb nicht überschrieben.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 was not read as an FV file index here, so it is not written over.</source>
        <translation>%1 wurde hier nicht als FV-Dateiindex gelesen und wird deshalb nicht überschrieben.</translation>
    </message>
    <message>
        <location line="+152"/>
        <source>%1 is not a readable chart file index. %2</source>
        <translation>%1 ist kein lesbarer Kartendateiindex: %2</translation>
    </message>
    <message>
        <location filename="../../view/view_timers.cpp" line="+161"/>
        <source>Automatic save failed: no file could be made in %1 (%2).</source>
        <translation>Das automatische Speichern ist fehlgeschlagen: In %1 konnte keine Datei angelegt werden (%2).</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Saved automatically as %1.</source>
        <translation>Automatisch gespeichert als %1.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Saved automatically to %1.</source>
        <translation>Automatisch gespeichert in %1.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Not saved automatically: %1 was not written.</source>
        <translation>Nicht automatisch gespeichert: %1 wurde nicht geschrieben.</translation>
    </message>
    <message>
        <location filename="../../app/chart_document.cpp" line="+3"/>
        <location filename="../../app/document_base.cpp" line="-112"/>
        <source>Failed to open document.<byte value="xd"/>
%1</source>
        <translation>Das Dokument konnte nicht geöffnet werden.<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <location filename="../../app/read_failure.h" line="+29"/>
        <location filename="../../platform/archive.cpp" line="+60"/>
        <source>The file ends before its data does (cut short or damaged).</source>
        <translation>Die Datei bricht vorzeitig ab (unvollständig oder beschädigt).</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../platform/archive.cpp" line="+2"/>
        <source>The data format is not supported.</source>
        <translation>Das Datenformat wird nicht unterstützt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file could not be opened (%1).</source>
        <translation>Die Datei konnte nicht geöffnet werden (%1).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The file could not be read (%1).</source>
        <translation>Die Datei konnte nicht gelesen werden (%1).</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>%1 was written, but not added to the chart file index %2: %3</source>
        <translation>%1 wurde geschrieben, aber nicht dem Kartendateiindex %2 hinzugefügt: %3</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>These files were written, but not added to the chart file index %1: %2<byte value="xd"/>
%3</source>
        <translation>Der Kartendateiindex %1 konnte nicht ergänzt werden: %2<byte value="xd"/>
Diese Dateien wurden geschrieben, aber ihm nicht hinzugefügt:<byte value="xd"/>
%3</translation>
    </message>
    <message>
        <location filename="../../app/chart_index.cpp" line="-126"/>
        <source>%1 was changed on disk and is no longer a chart file index, so it is not written over. %2</source>
        <translation>Die Datei %1 wurde auf dem Datenträger geändert und ist kein Kartendateiindex mehr; sie wird deshalb nicht überschrieben. %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 was changed on disk and is no longer an FV file index, so it is not written over. %2</source>
        <translation>Die Datei %1 wurde auf dem Datenträger geändert und ist kein FV-Dateiindex mehr; sie wird deshalb nicht überschrieben. %2</translation>
    </message>
    <message>
        <location filename="../../platform/disk_stamp.cpp" line="+60"/>
        <source>%1 has been changed on disk since it was last read or saved here, by another program or another running copy of Marevo.</source>
        <translation>Die Datei %1 wurde, seit sie hier zuletzt gelesen oder gespeichert wurde, auf dem Datenträger geändert – von einem anderen Programm oder einer anderen laufenden Kopie von Marevo.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Overwrite it with the version shown here? Choose No to keep the version on disk; nothing is written then.</source>
        <translation>Soll die Datei mit der hier gezeigten Fassung überschrieben werden? Mit „Nein“ bleibt die Fassung auf dem Datenträger erhalten, und es wird nichts geschrieben.</translation>
    </message>
    <message>
        <location filename="../../platform/archive.cpp" line="+2"/>
        <source>The system refused to read or write the file.</source>
        <translation>Das System hat das Lesen oder Schreiben der Datei verweigert.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>An internal error stopped the work on the file.</source>
        <translation>Ein interner Fehler hat die Arbeit an der Datei abgebrochen.</translation>
    </message>
    <message>
        <location filename="../../platform/safe_file_writer.cpp" line="+103"/>
        <source>No free name for a temporary file</source>
        <translation>Kein freier Name für eine temporäre Datei</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+20"/>
        <location line="+47"/>
        <source>File not open</source>
        <translation>Datei nicht geöffnet</translation>
    </message>
    <message>
        <location filename="../../app/chart_index_commands.cpp" line="+114"/>
        <source>The point was not deleted: %1 could not be read (%2).</source>
        <translation>Die Lotung wurde nicht gelöscht: %1 konnte nicht gelesen werden (%2).</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>The point was not deleted: %1 could not be written (%2).</source>
        <translation>Die Lotung wurde nicht gelöscht: %1 konnte nicht geschrieben werden (%2).</translation>
    </message>
    <message>
        <location filename="../../platform/profile.cpp" line="+86"/>
        <source>The file could not be written</source>
        <translation>Die Datei lässt sich nicht schreiben</translation>
    </message>
    <message>
        <location line="+178"/>
        <source>The settings could not be saved to %1: %2.<byte value="xd"/>
Changed settings apply until Marevo ends but are not kept for its next start.</source>
        <translation>Die Einstellungen konnten nicht in %1 gespeichert werden: %2.<byte value="xd"/>
Geänderte Einstellungen gelten, bis Marevo beendet wird, werden aber nicht für den nächsten Start gespeichert.</translation>
    </message>
</context>
</TS>
