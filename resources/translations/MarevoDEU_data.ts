<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>uilang</name>
    <message>
        <location filename="../../waypoints/project_wpt_dialog.cpp" line="+15"/>
        <source>Project waypoint</source>
        <translation>Wegpunkt projizieren</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>North (Y):</source>
        <translation>Nord (Y):</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>East (X):</source>
        <translation>Ost (X):</translation>
    </message>
    <message>
        <location filename="../../acquire/abs_time_dialog.cpp" line="+15"/>
        <source>Please verify start time of log</source>
        <translation>Bitte prüfen Sie die Startzeit der Aufzeichnung.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Local time</source>
        <translation>Ortszeit</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>UTC</source>
        <translation>UTC</translation>
    </message>
    <message>
        <location line="+15"/>
        <location filename="../../acquire/enet_srv_scanner_dialog.cpp" line="+24"/>
        <location filename="../../acquire/nmea_com_set_dialog.cpp" line="+178"/>
        <location filename="../../acquire/set_data_type_dialog.cpp" line="+42"/>
        <location filename="../../acquire/shp_db_selector_dialog.cpp" line="+23"/>
        <location filename="../../acquire/water_temp_dialog.cpp" line="+55"/>
        <location filename="../../waypoints/project_wpt_dialog.cpp" line="+1"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../acquire/enet_srv_scanner_dialog.cpp" line="+1"/>
        <location filename="../../acquire/nmea_com_set_dialog.cpp" line="+1"/>
        <location filename="../../acquire/set_data_type_dialog.cpp" line="+1"/>
        <location filename="../../acquire/shp_db_selector_dialog.cpp" line="+1"/>
        <location filename="../../acquire/water_temp_dialog.cpp" line="+1"/>
        <location filename="../../waypoints/project_wpt_dialog.cpp" line="+3"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../../waypoints/project_wpt_dialog.cpp" line="+5"/>
        <source>Note: Unit is [m] even if display unit is set to [ft]!</source>
        <translation>Hinweis: Die Einheit ist [m], auch wenn als Anzeigeeinheit [ft] eingestellt ist!</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="+41"/>
        <source>Waypoint Manager</source>
        <translation>Wegpunkt-Manager</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>Edit/Create</source>
        <translation>Bearbeiten/Anlegen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <location filename="../../export/map_image_options_dialog.cpp" line="+144"/>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="+3"/>
        <source>Style:</source>
        <translation>Stil:</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="+3"/>
        <source>Icon+Text</source>
        <translation>Symbol+Text</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Icon only</source>
        <translation>Nur Symbol</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Text only (centered)</source>
        <translation>Nur Text (zentriert)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Latitude:</source>
        <translation>Breite:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Longitude:</source>
        <translation>Länge:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Depth:</source>
        <translation>Tiefe:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../waypoints/wpt_notes_dialog.cpp" line="+21"/>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Project</source>
        <translation>Projizieren</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <location filename="../../export/map_image_options_dialog.cpp" line="-75"/>
        <source>Marevo map generator</source>
        <translation>Marevo-Kartengenerator</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Drawing</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Map resolution (pixels/m):</source>
        <translation>Kartenauflösung (Pixel/m):</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>16 (FV resolution)</source>
        <translation>16 (FV-Auflösung)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Shore line (pixels):</source>
        <translation>Uferlinie (Pixel):</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+2"/>
        <source>Contour lines (pixels):</source>
        <translation>Tiefenlinien (Pixel):</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>All black</source>
        <translation>Alle schwarz</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Minor contours:</source>
        <translation>Zwischenlinien:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Everywhere</source>
        <translation>Überall</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>to</source>
        <translation>bis</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Margin (m):</source>
        <translation>Rand (m):</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Included map objects</source>
        <translation>Enthaltene Kartenobjekte</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+157"/>
        <source>Scale/Legend</source>
        <translation>Maßstab/Legende</translation>
    </message>
    <message>
        <location line="-156"/>
        <location line="+160"/>
        <source>Map name:</source>
        <translation>Kartenname:</translation>
    </message>
    <message>
        <location line="-157"/>
        <source>Grid lines (WGS 84) every</source>
        <translation>Gitterlinien (WGS 84) alle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Labels:</source>
        <translation>Beschriftung:</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="+0"/>
        <source>Latitude</source>
        <translation>Breite</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="+1"/>
        <source>Longitude</source>
        <translation>Länge</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+4"/>
        <location line="+4"/>
        <source>Size (m):</source>
        <translation>Größe (m):</translation>
    </message>
    <message>
        <location line="-5"/>
        <source>Waypoints</source>
        <translation>Wegpunkte</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Depth labels</source>
        <translation>Tiefenbeschriftung</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Slant</source>
        <translation>Schräg</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Horizontal</source>
        <translation>Waagerecht</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Density:</source>
        <translation>Dichte:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show:</source>
        <translation>Anzeigen:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Integers</source>
        <translation>Ganze Zahlen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>One decimal</source>
        <translation>Eine Dezimalstelle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Two decimals</source>
        <translation>Zwei Dezimalstellen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Generate calibration file for</source>
        <translation>Kalibrierdatei erzeugen für</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Extras</source>
        <translation>Extras</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Add/CFI Tracks</source>
        <translation>Tracks hinzugefügter/indexierter Daten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Marker lines (pixels):</source>
        <translation>Markierungslinien (Pixel):</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Shading</source>
        <translation>Schattierung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Light source:</source>
        <translation>Lichtquelle:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Background map</source>
        <translation>Hintergrundkarte</translation>
    </message>
    <message>
        <location line="+104"/>
        <source>3D snapshot parameters</source>
        <translation>3D-Schnappschuss-Einstellungen</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_manager.cpp" line="+461"/>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="+0"/>
        <source>Depth</source>
        <translation>Tiefe</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="+1"/>
        <source>Style</source>
        <translation>Stil</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Icon</source>
        <translation>Symbol</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Distance</source>
        <translation>Entfernung</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Distance reference</source>
        <translation>Entfernung bezogen auf</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Map center</source>
        <translation>Kartenmitte</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_manager.cpp" line="-436"/>
        <source>Waypoint changed</source>
        <translation>Wegpunkt geändert</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Save unsaved waypoint data?</source>
        <translation>Ungespeicherte Wegpunktdaten speichern?</translation>
    </message>
    <message>
        <location filename="../../acquire/shp_db_grid.cpp" line="+39"/>
        <location filename="../../acquire/tide_corr.cpp" line="+301"/>
        <location filename="../../acquire/view_live.cpp" line="+225"/>
        <location filename="../../waypoints/waypoint_manager.cpp" line="+146"/>
        <source>NA</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <location filename="../../acquire/live_fix.cpp" line="+99"/>
        <source>%1kph</source>
        <translation>%1 km/h</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1mph</source>
        <translation>%1 mph</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1kt</source>
        <translation>%1 kn</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>CO %1%2 - HD %3%2</source>
        <translation>Kurs %1%2 – Steuerkurs %3%2</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_manager.cpp" line="+37"/>
        <source>I+T</source>
        <translation>S+T</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>I</source>
        <translation>S</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>T</source>
        <translation>T</translation>
    </message>
    <message>
        <location line="+126"/>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="+1"/>
        <location filename="../../waypoints/waypoints.h" line="+205"/>
        <source>Wpt: &lt; not set &gt;</source>
        <translation>Wegpunkt: &lt; nicht gesetzt &gt;</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+267"/>
        <source>Wpt: %1</source>
        <translation>Wegpunkt: %1</translation>
    </message>
    <message>
        <location line="-163"/>
        <source>Please check Latitude format</source>
        <translation>Bitte prüfen Sie das Format der Breite.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Please check Longitude format</source>
        <translation>Bitte prüfen Sie das Format der Länge.</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>Delete this waypoint?</source>
        <translation>Diesen Wegpunkt löschen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete the selected waypoints?</source>
        <translation>Die ausgewählten Wegpunkte löschen?</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>You must first select the waypoints to apply the icon to.</source>
        <translation>Bitte wählen Sie zuerst die Wegpunkte aus, die das Symbol erhalten sollen.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Please select an icon from the icon set.</source>
        <translation>Bitte wählen Sie ein Symbol aus dem Symbolsatz aus.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>You have unsaved changes - save before proceeding?</source>
        <translation>Es gibt ungespeicherte Änderungen – vor dem Fortfahren speichern?</translation>
    </message>
    <message>
        <location line="+53"/>
        <source>Select one waypoint in the list</source>
        <translation>Bitte wählen Sie einen Wegpunkt in der Liste aus.</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>Select one waypoint to project!</source>
        <translation>Bitte wählen Sie einen Wegpunkt zum Projizieren aus!</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="+12"/>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Notes...</source>
        <translation>Notizen…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Map here...</source>
        <translation>Hier kartieren…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Apply icon</source>
        <translation>Symbol zuweisen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Icon set</source>
        <translation>Symbolsatz</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Classic</source>
        <translation>Klassisch</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>User</source>
        <translation>Benutzer</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Import/Export</source>
        <translation>Import/Export</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Import w. filter</source>
        <translation>Mit Filter importieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export w. filter</source>
        <translation>Mit Filter exportieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export selection</source>
        <translation>Auswahl exportieren</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_palette.cpp" line="+11"/>
        <source>User icons not available.<byte value="xd"/>
See manual for instructions on<byte value="xd"/>
how to create your own icons.</source>
        <translation>Keine Benutzersymbole vorhanden.<byte value="xd"/>
Wie eigene Symbole erstellt werden,<byte value="xd"/>
steht in der Anleitung.</translation>
    </message>
    <message>
        <location filename="../../waypoints/wpt_notes.h" line="+42"/>
        <source>Your note has been changed.<byte value="xd"/>
Save?</source>
        <translation>Die Notiz wurde geändert.<byte value="xd"/>
Speichern?</translation>
    </message>
    <message>
        <location filename="../../waypoints/project_wpt.cpp" line="+8"/>
        <source>Project waypoint: %1</source>
        <translation>Wegpunkt projizieren: %1</translation>
    </message>
    <message>
        <location filename="../../acquire/import_convert.cpp" line="+122"/>
        <source>Selvang sonar logs (*.dat)</source>
        <translation>Selvang-Sonaraufzeichnungen (*.dat)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Selvang sonar logs (*.son)</source>
        <translation>Selvang-Sonaraufzeichnungen (*.son)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Selvang tracks (*.st)</source>
        <translation>Selvang-Tracks (*.st)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Marevo Live files (*.mvu)</source>
        <translation>Marevo-Live-Dateien (*.mvu)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Kelvor files (*.kvr)</source>
        <translation>Kelvor-Dateien (*.kvr)</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../waypoints/waypoint_import_export.cpp" line="+44"/>
        <location line="+8"/>
        <source>GPS eXchange format (*.gpx)</source>
        <translation>GPS-Exchange-Format (*.gpx)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Data/text files (*.txt)</source>
        <translation>Daten-/Textdateien (*.txt)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>ESRI shape files (*.shp)</source>
        <translation>ESRI-Shape-Dateien (*.shp)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>NMEA 0183 log (*.log)</source>
        <translation>NMEA-0183-Aufzeichnung (*.log)</translation>
    </message>
    <message numerus="yes">
        <location line="+111"/>
        <source>%n sounding(s) were left out as repeats of the position before.</source>
        <translation>
            <numerusform>%n Lotung wurde als Wiederholung der vorigen Position ausgelassen.</numerusform>
            <numerusform>%n Lotungen wurden als Wiederholungen der jeweils vorigen Position ausgelassen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>%n sounding(s) at 0° N 0° E or deeper than 14,000 m were left out.</source>
        <translation>
            <numerusform>%n Lotung bei 0° N 0° O oder tiefer als 14&#xa0;000 m wurde ausgelassen.</numerusform>
            <numerusform>%n Lotungen bei 0° N 0° O oder tiefer als 14&#xa0;000 m wurden ausgelassen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>%n sounding(s) less than half a second after the one before were left out.</source>
        <translation>
            <numerusform>%n Lotung weniger als eine halbe Sekunde nach der vorigen wurde ausgelassen.</numerusform>
            <numerusform>%n Lotungen weniger als eine halbe Sekunde nach der jeweils vorigen wurden ausgelassen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+278"/>
        <source>Conversion done: %n file(s) converted.</source>
        <translation>
            <numerusform>Konvertierung abgeschlossen: %n Datei konvertiert.</numerusform>
            <numerusform>Konvertierung abgeschlossen: %n Dateien konvertiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+150"/>
        <source>%1<byte value="xd"/>
It was read only in part: %n sounding(s) were written from it. %2</source>
        <translation>
            <numerusform>%1<byte value="xd"/>
Die Datei wurde nur zum Teil gelesen; daraus wurde %n Lotung geschrieben. %2</numerusform>
            <numerusform>%1<byte value="xd"/>
Die Datei wurde nur zum Teil gelesen; daraus wurden %n Lotungen geschrieben. %2</numerusform>
        </translation>
    </message>
    <message>
        <location line="+18"/>
        <location filename="../../waypoints/waypoint_import_export.cpp" line="+49"/>
        <location filename="../../waypoints/waypoints.cpp" line="+245"/>
        <location filename="../../waypoints/wpt_notes.cpp" line="+146"/>
        <source>The file is empty.</source>
        <translation>Die Datei ist leer.</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>It holds no soundings that could be read.</source>
        <translation>Die Datei enthält keine lesbaren Lotungen.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Replace file?</source>
        <translation>Datei ersetzen?</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 was not imported: %2 was kept as it was.</source>
        <translation>%1 wurde nicht importiert: %2 bleibt unverändert.</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_import_export.cpp" line="-56"/>
        <source>Marevo/Kelvor text format (*.kwp)</source>
        <translation>Marevo-/Kelvor-Textformat (*.kwp)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Lowrance user data V2 (*.usr)</source>
        <translation>Lowrance-Benutzerdaten V2 (*.usr)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Marevo text format (*.kwp)</source>
        <translation>Marevo-Textformat (*.kwp)</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The file did not contain enough data.</source>
        <translation>Die Datei enthält nicht genug Daten.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>There were no waypoints within the filter area.</source>
        <translation>Im Filterbereich lagen keine Wegpunkte.</translation>
    </message>
    <message numerus="yes">
        <location line="+31"/>
        <source>The file ends before the %n waypoint(s) it announces.</source>
        <translation>
            <numerusform>Die Datei bricht vor dem %n Wegpunkt ab, den sie ankündigt.</numerusform>
            <numerusform>Die Datei bricht vor den %n Wegpunkten ab, die sie ankündigt.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+27"/>
        <source>It holds no waypoints (wpt); only waypoints are read here. Track points (trkpt) in it: %1; route points (rtept): %2. Tracks are converted with File &gt; Import/Convert.</source>
        <translation>Die Datei enthält keine Wegpunkte (wpt); gelesen werden hier nur Wegpunkte. Trackpunkte (trkpt) darin: %1; Routenpunkte (rtept): %2. Tracks werden mit Datei &gt; Importieren/Konvertieren konvertiert.</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoints.cpp" line="+4"/>
        <source>The file ends before its last line, End.</source>
        <translation>Die Datei bricht vor ihrer letzten Zeile „End“ ab.</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_import_export.cpp" line="-22"/>
        <source>The file ends within a waypoint.</source>
        <translation>Die Datei bricht mitten in einem Wegpunkt ab.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The file ends within a record.</source>
        <translation>Die Datei bricht mitten in einem Datensatz ab.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file ends before its end record.</source>
        <translation>Die Datei bricht vor ihrem Schlussdatensatz ab.</translation>
    </message>
    <message>
        <location line="+56"/>
        <source>Select waypoint file to import</source>
        <translation>Wegpunktdatei zum Importieren wählen</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>File format (usr version %1) not supported.</source>
        <translation>Dateiformat (usr-Version %1) wird nicht unterstützt.</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>No waypoints were found in %1. %2</source>
        <translation>In %1 wurden keine Wegpunkte gefunden. %2</translation>
    </message>
    <message numerus="yes">
        <location line="+42"/>
        <source>Waypoint import of %1 stopped early. %2<byte value="xd"/>
New and added: %3 of the %n waypoint(s) read before that.</source>
        <translation>
            <numerusform>Der Wegpunktimport aus %1 endete vorzeitig. %2<byte value="xd"/>
Neu hinzugefügt: %3 von %n zuvor gelesenen Wegpunkt.</numerusform>
            <numerusform>Der Wegpunktimport aus %1 endete vorzeitig. %2<byte value="xd"/>
Neu hinzugefügt: %3 der %n zuvor gelesenen Wegpunkte.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+9"/>
        <source>No new waypoints were found</source>
        <translation>Es wurden keine neuen Wegpunkte gefunden</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>Waypoint import done.<byte value="xd"/>
%n new waypoint(s) found.</source>
        <translation>
            <numerusform>Wegpunktimport abgeschlossen.<byte value="xd"/>
%n neuer Wegpunkt gefunden.</numerusform>
            <numerusform>Wegpunktimport abgeschlossen.<byte value="xd"/>
%n neue Wegpunkte gefunden.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+17"/>
        <source>%1 is the program&apos;s own waypoint file, and an export written over it would lose the waypoints it does not hold.<byte value="xd"/>
Choose another name.</source>
        <translation>%1 ist die eigene Wegpunktdatei des Programms; ein Export, der sie überschreibt, würde alle Wegpunkte löschen, die er nicht enthält.<byte value="xd"/>
Wählen Sie einen anderen Namen.</translation>
    </message>
    <message>
        <location filename="../../export/base_map_export.h" line="+28"/>
        <source>Select index</source>
        <translation>Kartendateiindex wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Marevo Index (*.mvi)</source>
        <translation>Marevo-Kartendateiindex (*.mvi)</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../export/contour_export.h" line="+27"/>
        <location filename="../../export/track_conversion.h" line="+26"/>
        <location filename="../../waypoints/waypoint_import_export.cpp" line="+4"/>
        <source>Select output format and file name</source>
        <translation>Ausgabeformat und Dateinamen wählen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Selvang ST (*.st);;GPS eXchange format (*.gpx);;Google Earth (*.kml);;OziExplorer track (*.plt);;Lowrance USR (*.usr);;ESRI shape files (*.shp);;AutoCAD DXF (*.dxf);;Polish MP (*.mp)</source>
        <translation>Selvang ST (*.st);;GPS-Exchange-Format (*.gpx);;Google Earth (*.kml);;OziExplorer-Track (*.plt);;Lowrance USR (*.usr);;ESRI-Shape-Dateien (*.shp);;AutoCAD DXF (*.dxf);;Polish MP (*.mp)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No shorelines found.</source>
        <translation>Keine Uferlinien gefunden.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Creating base map...</source>
        <translation>Grundkarte wird erstellt…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Shoreline extraction done</source>
        <translation>Uferlinien-Export abgeschlossen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../export/polish_mp.h" line="+69"/>
        <source>The Lowrance lcm map format is not supported,<byte value="xd"/>
no output written.</source>
        <translation>Das Lowrance-lcm-Kartenformat wird nicht unterstützt,<byte value="xd"/>
es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location filename="../../acquire/import_convert.h" line="+33"/>
        <location filename="../../export/live_chart_export.h" line="+24"/>
        <location filename="../../export/polish_mp.h" line="-5"/>
        <source>Too many files selected, please select<byte value="xd"/>
 a smaller number of files.</source>
        <translation>Zu viele Dateien ausgewählt. Bitte wählen Sie<byte value="xd"/>
weniger Dateien aus.</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../../export/base_map_export.h" line="-3"/>
        <location filename="../../export/contour_export.h" line="+5"/>
        <source>File type not supported.</source>
        <translation>Dieser Dateityp wird nicht unterstützt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Apply corrections?</source>
        <translation>Korrekturen anwenden?</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Do you want to apply<byte value="xd"/>
X/Y/Z/Tilt/Latency corrections?</source>
        <translation>Sollen X/Y/Z-, Neigungs- und<byte value="xd"/>
Latenzkorrekturen angewendet werden?</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Importing data...</source>
        <translation>Daten werden importiert…</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../export/polish_mp.h" line="+4"/>
        <location filename="../../export/track_conversion.h" line="+9"/>
        <source>Conversion done</source>
        <translation>Konvertierung abgeschlossen.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>No data found in file: <byte value="xd"/>
%1<byte value="xd"/>
%2<byte value="xd"/>
Each line should hold latitude,longitude,depth separated by commas, in decimal degrees and metres with a decimal point, such as 58.249,11.948,2.0; semicolons and decimal commas (58,249;11,948;2,0) are not read. A first line may name the columns (latitude, longitude and depth, or y, x and z) in any order.</source>
        <translation>Keine Daten in der Datei gefunden: <byte value="xd"/>
%1<byte value="xd"/>
%2<byte value="xd"/>
Jede Zeile sollte Breite, Länge und Tiefe enthalten, durch Kommas getrennt, in Dezimalgrad und Metern mit Dezimalpunkt, z.&#xa0;B. 58.249,11.948,2.0; Semikolons und Dezimalkommas (58,249;11,948;2,0) werden nicht gelesen. Eine erste Zeile darf die Spalten in beliebiger Reihenfolge benennen (latitude, longitude und depth oder y, x und z).</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Line %1 could not be read (%2): %3</source>
        <translation>Zeile %1 konnte nicht gelesen werden (%2): %3</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Line %1 could not be read: %2</source>
        <translation>Zeile %1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 was converted. %2</source>
        <translation>%1 wurde konvertiert. %2</translation>
    </message>
    <message>
        <location filename="../../export/live_chart_export.cpp" line="+131"/>
        <location filename="../../export/track_conversion.h" line="-3"/>
        <source>Error: Could not open file.</source>
        <translation>Fehler: Die Datei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Error. Could not open file: <byte value="xd"/>
</source>
        <translation>Fehler: Die Datei konnte nicht geöffnet werden: <byte value="xd"/>
</translation>
    </message>
    <message>
        <location filename="../../acquire/import_convert.h" line="-21"/>
        <source>Import with tide correction aborted.</source>
        <translation>Import mit Pegelkorrektur abgebrochen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Import with tide correction aborted. File: <byte value="xd"/>
</source>
        <translation>Import mit Pegelkorrektur abgebrochen. Datei: <byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../export/track_conversion.h" line="+4"/>
        <source>No data found.</source>
        <translation>Keine Daten gefunden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No data found in file: <byte value="xd"/>
</source>
        <translation>Keine Daten in der Datei gefunden: <byte value="xd"/>
</translation>
    </message>
    <message numerus="yes">
        <location line="+19"/>
        <source>Converted: %1 of %n file(s). Not converted:<byte value="xd"/>
%2</source>
        <translation>
            <numerusform>Konvertiert: %1 von %n Datei. Nicht konvertiert:<byte value="xd"/>
%2</numerusform>
            <numerusform>Konvertiert: %1 von %n Dateien. Nicht konvertiert:<byte value="xd"/>
%2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>Converted: %1 of %n file(s), of these only in part:<byte value="xd"/>
%2</source>
        <translation>
            <numerusform>Konvertiert: %1 von %n Datei, davon nur teilweise:<byte value="xd"/>
%2</numerusform>
            <numerusform>Konvertiert: %1 von %n Dateien, davon nur teilweise:<byte value="xd"/>
%2</numerusform>
        </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Converted only in part:<byte value="xd"/>
%1</source>
        <translation>Nur teilweise konvertiert:<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Import ended.</source>
        <translation>Import beendet.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Select file(s) to import/convert</source>
        <translation>Datei(en) zum Importieren/Konvertieren wählen</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_import_export.cpp" line="+44"/>
        <source>Waypoint export done</source>
        <translation>Wegpunktexport abgeschlossen.</translation>
    </message>
    <message>
        <location filename="../../export/live_chart_export.h" line="-5"/>
        <source>Select file(s) to export</source>
        <translation>Datei(en) zum Exportieren wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../export/track_conversion.cpp" line="+197"/>
        <location filename="../../export/track_conversion.h" line="-12"/>
        <location filename="../../waypoints/waypoint_import_export.cpp" line="+14"/>
        <source>Marevo Files (*.mvd)</source>
        <translation>Marevo-Dateien (*.mvd)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Too many files selected, please select<byte value="xd"/>
 a smaller number of files</source>
        <translation>Zu viele Dateien ausgewählt. Bitte wählen Sie<byte value="xd"/>
weniger Dateien aus</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Exporting data...</source>
        <translation>Daten werden exportiert…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Export/conversion done</source>
        <translation>Export/Konvertierung abgeschlossen.</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_import_export.cpp" line="+6"/>
        <source>Select file to use as filter/delimiter</source>
        <translation>Datei als Filter/Begrenzung wählen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not open the selected file.</source>
        <translation>Die gewählte Datei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoints.cpp" line="-3"/>
        <source>The file is not a text file.</source>
        <translation>Die Datei ist keine Textdatei.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The first line is not the header &quot;%1&quot;.</source>
        <translation>Die erste Zeile ist nicht die Kopfzeile „%1“.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The file goes on after its line End: the lines after it are not read.</source>
        <translation>Die Datei geht nach ihrer Zeile „End“ weiter: Die Zeilen danach werden nicht gelesen.</translation>
    </message>
    <message>
        <location line="+76"/>
        <source>The waypoint file %1 was not read whole: %2
No waypoint could be read from it. The file stays as it is: at the first save of a change, Marevo asks whether to write over it.</source>
        <translation>Die Wegpunktdatei %1 wurde nicht ganz gelesen: %2
Es ließ sich kein Wegpunkt daraus lesen. Die Datei bleibt, wie sie ist: Beim ersten Speichern einer Änderung fragt Marevo, ob die Datei überschrieben werden soll.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The waypoint file %1 was not read whole: %2
The waypoints read from it are shown. The file stays as it is: at the first save of a change, Marevo asks whether to write over it.</source>
        <translation>Die Wegpunktdatei %1 wurde nicht ganz gelesen: %2
Die daraus gelesenen Wegpunkte werden angezeigt. Die Datei bleibt, wie sie ist: Beim ersten Speichern einer Änderung fragt Marevo, ob die Datei überschrieben werden soll.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>The waypoint file %1 could not be read: %2
No waypoints are shown, and the file is not changed until the program starts again.</source>
        <translation>Die Wegpunktdatei %1 konnte nicht gelesen werden: %2
Es werden keine Wegpunkte angezeigt, und die Datei bleibt bis zum nächsten Programmstart unverändert.</translation>
    </message>
    <message>
        <location line="+140"/>
        <source>The waypoint file %1 was not read whole when the program started, and it cannot be read whole now: %2<byte value="xd"/>
<byte value="xd"/>
Save the whole list of waypoints held here over it? Choose No to keep the file as it is; the changes made here then stay unsaved.</source>
        <translation>Die Wegpunktdatei %1 wurde beim Programmstart nicht ganz gelesen und lässt sich jetzt nicht ganz lesen: %2<byte value="xd"/>
<byte value="xd"/>
Soll die Datei mit der ganzen hier geführten Wegpunktliste überschrieben werden? Mit „Nein“ bleibt die Datei, wie sie ist; die hier gemachten Änderungen bleiben dann ungespeichert.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The waypoint file %1 has been changed on disk since this program last read or saved it, and it cannot be read whole now: %2<byte value="xd"/>
<byte value="xd"/>
Save the whole list of waypoints held here over it? Choose No to keep the file as it is; the changes made here then stay unsaved.</source>
        <translation>Die Wegpunktdatei %1 wurde, seit sie hier zuletzt gelesen oder gespeichert wurde, auf dem Datenträger geändert und lässt sich jetzt nicht ganz lesen: %2<byte value="xd"/>
<byte value="xd"/>
Soll die Datei mit der ganzen hier geführten Wegpunktliste überschrieben werden? Mit „Nein“ bleibt die Datei, wie sie ist; die hier gemachten Änderungen bleiben dann ungespeichert.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The waypoint file %1 could not be read at start, so it is not saved over. Changes to the waypoints are not kept.</source>
        <translation>Die Wegpunktdatei %1 konnte beim Start nicht gelesen werden und wird deshalb nicht überschrieben. Änderungen an den Wegpunkten bleiben nicht erhalten.</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>The waypoint file %1 could not be saved (%2).</source>
        <translation>Die Wegpunktdatei %1 konnte nicht gespeichert werden (%2).</translation>
    </message>
    <message>
        <location filename="../../waypoints/wpt_notes.cpp" line="+9"/>
        <source>The file is damaged.</source>
        <translation>Die Datei ist beschädigt.</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>The notes file %1 could not be read whole: %2<byte value="xd"/>
No notes are shown and none are saved into it, so that the notes in the file are not lost.</source>
        <translation>Die Notizdatei %1 konnte nicht ganz gelesen werden: %2<byte value="xd"/>
Es werden keine Notizen angezeigt und keine darin gespeichert, damit die Notizen in der Datei nicht verloren gehen.</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>The notes file %1 has been changed on disk since it was read here, and it cannot be read whole now: %2<byte value="xd"/>
<byte value="xd"/>
Save the notes held here over it? Choose No to keep the file as it is; your note is then not saved.</source>
        <translation>Die Notizdatei %1 wurde, seit sie hier gelesen wurde, auf dem Datenträger geändert und lässt sich jetzt nicht ganz lesen: %2<byte value="xd"/>
<byte value="xd"/>
Soll die Datei mit den hier geführten Notizen überschrieben werden? Mit „Nein“ bleibt die Datei, wie sie ist; Ihre Notiz wird dann nicht gespeichert.</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>The note of %1 in the notes file %2 has been changed on disk since it was read here, by another program or another running copy of Marevo.<byte value="xd"/>
<byte value="xd"/>
Save your note over it? Choose No to keep the note on disk; yours is then not saved.</source>
        <translation>Die Notiz zu %1 in der Notizdatei %2 wurde, seit sie hier gelesen wurde, auf dem Datenträger geändert – von einem anderen Programm oder einer anderen laufenden Kopie von Marevo.<byte value="xd"/>
<byte value="xd"/>
Soll die Notiz auf dem Datenträger mit Ihrer überschrieben werden? Mit „Nein“ bleibt die Notiz auf dem Datenträger; Ihre wird dann nicht gespeichert.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>The notes file %1 did not load fully: %2<byte value="xd"/>
Your note is not saved, so that the other notes in that file are not lost.</source>
        <translation>Die Notizdatei %1 wurde nicht vollständig geladen: %2<byte value="xd"/>
Die Notiz wird nicht gespeichert, damit die anderen Notizen dieser Datei nicht verloren gehen.</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Your note could not be saved.<byte value="xd"/>
%1<byte value="xd"/>
The notes file %2 is left as it was.</source>
        <translation>Die Notiz konnte nicht gespeichert werden.<byte value="xd"/>
%1<byte value="xd"/>
Die Notizdatei %2 bleibt unverändert.</translation>
    </message>
    <message>
        <location filename="../../waypoints/wpt_notes_dialog.cpp" line="-7"/>
        <source>Waypoint notes</source>
        <translation>Wegpunktnotizen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Waypoint:</source>
        <translation>Wegpunkt:</translation>
    </message>
    <message>
        <location filename="../../acquire/enet_link.cpp" line="+31"/>
        <source>Please check your Ethernet connection and settings.</source>
        <translation>Bitte prüfen Sie die Ethernet-Verbindung und die Einstellungen.</translation>
    </message>
    <message>
        <location line="+172"/>
        <source>The selected %1 source unit did not respond.<byte value="xd"/>
%2</source>
        <translation>Das gewählte %1-Quellgerät hat nicht geantwortet.<byte value="xd"/>
%2</translation>
    </message>
    <message>
        <location filename="../../acquire/enet_srv_scanner.cpp" line="+83"/>
        <source>2D Sonar Sources</source>
        <translation>2D-Sonarquellen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>FV Sonar Sources</source>
        <translation>FV-Sonarquellen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>360 Sonar Sources</source>
        <translation>360°-Sonarquellen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>GPS Sources</source>
        <translation>GPS-Quellen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ethernet Sources</source>
        <translation>Ethernet-Quellen</translation>
    </message>
    <message>
        <location line="+149"/>
        <source>Please select a unit!</source>
        <translation>Bitte wählen Sie ein Gerät aus!</translation>
    </message>
    <message>
        <location filename="../../acquire/nmea_com_set.cpp" line="+266"/>
        <source>Failed opening COM port</source>
        <translation>COM-Port konnte nicht geöffnet werden</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>COM %1 response</source>
        <translation>Antwort COM %1</translation>
    </message>
    <message>
        <location filename="../../acquire/nmea_com_set_dialog.cpp" line="-145"/>
        <source>Automatic connection</source>
        <translation>Automatisch verbinden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Ignore NMEA checksum</source>
        <translation>NMEA-Prüfsumme ignorieren</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Track smoothing</source>
        <translation>Track glätten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Course vector</source>
        <translation>Kursvektor</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Use heading sensor (HDG,HDM or HDT)</source>
        <translation>Steuerkurssensor verwenden (HDG, HDM oder HDT)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Dovrel model</source>
        <translation>Dovrel-Modell</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>NMEA/Ethernet Settings</source>
        <translation>NMEA/Ethernet-Einstellungen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Channel A</source>
        <translation>Kanal A</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Channel B</source>
        <translation>Kanal B</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>1 Ch</source>
        <translation>1 Kanal</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>2 Ch</source>
        <translation>2 Kanäle</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>0 Ch (NMEA Off)</source>
        <translation>0 Kanäle (NMEA aus)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Sounder</source>
        <translation>Echolot</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>My ports...</source>
        <translation>Meine Ports…</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Connecting to Ethernet GPS data will<byte value="xd"/>
disable GPS data on NMEA 0183.</source>
        <translation>Die Verbindung zu Ethernet-GPS-Daten<byte value="xd"/>
schaltet die GPS-Daten über NMEA 0183 ab.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Connecting to Ethernet Sonar data will<byte value="xd"/>
disable depth data on NMEA 0183.</source>
        <translation>Die Verbindung zu Ethernet-Sonardaten<byte value="xd"/>
schaltet die Tiefendaten über NMEA 0183 ab.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>If you change data type you must reselect the source unit.</source>
        <translation>Nach einem Wechsel des Datentyps muss das Quellgerät neu gewählt werden.</translation>
    </message>
    <message>
        <location line="+89"/>
        <source>Available COM ports</source>
        <translation>Verfügbare COM-Ports</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sorry, could not access port info</source>
        <translation>Die Port-Informationen sind leider nicht zugänglich</translation>
    </message>
    <message>
        <location filename="../../acquire/nmea_demo.cpp" line="+44"/>
        <source>Select demo file</source>
        <translation>Demodatei wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Demo files (*.add);;All files (*)</source>
        <translation>Demodateien (*.add);;Alle Dateien (*)</translation>
    </message>
    <message>
        <location filename="../../acquire/set_data_type_dialog.cpp" line="-26"/>
        <source>Set data type</source>
        <translation>Datentyp festlegen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Depth data</source>
        <translation>Tiefendaten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Water to the left</source>
        <translation>Wasser links</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Water to the right</source>
        <translation>Wasser rechts</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loop, water to the left</source>
        <translation>Schleife, Wasser links</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Loop, water to the right</source>
        <translation>Schleife, Wasser rechts</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Polyline</source>
        <translation>Polylinie</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Polygon</source>
        <translation>Polygon</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Solid</source>
        <translation>Durchgezogen</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Dashed</source>
        <translation>Gestrichelt</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Dashdot</source>
        <translation>Strichpunktiert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>None</source>
        <translation>Keine</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Line style:</source>
        <translation>Linienart:</translation>
    </message>
    <message>
        <location filename="../../acquire/shift_data_dialog.cpp" line="+24"/>
        <source>Shift data</source>
        <translation>Daten verschieben</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+71"/>
        <source>Adjust position</source>
        <translation>Position anpassen</translation>
    </message>
    <message>
        <location line="-65"/>
        <location line="+24"/>
        <source>&apos;Open&apos; data</source>
        <translation>Geöffnete Daten</translation>
    </message>
    <message>
        <location line="-21"/>
        <location line="+24"/>
        <source>&apos;Add&apos; data</source>
        <translation>Hinzugefügte Daten</translation>
    </message>
    <message>
        <location line="-20"/>
        <source>North</source>
        <translation>Norden</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>East</source>
        <translation>Osten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>South</source>
        <translation>Süden</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>West</source>
        <translation>Westen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Up</source>
        <translation>Flacher</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Down</source>
        <translation>Tiefer</translation>
    </message>
    <message>
        <location line="+7"/>
        <location line="+61"/>
        <source>Adjust depth</source>
        <translation>Tiefe anpassen</translation>
    </message>
    <message>
        <location line="-40"/>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location filename="../../acquire/show_nmea_dialog.cpp" line="+16"/>
        <source>Channel A:</source>
        <translation>Kanal A:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Channel B:</source>
        <translation>Kanal B:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Start/Stop</source>
        <translation>Start/Stopp</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Sentences dropped: %1</source>
        <translation>Verworfene Sätze: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sentences dropped: %1 (bad checksum %2, bytes not allowed %3, cut short %4, queue full %5)</source>
        <translation>Verworfene Sätze: %1 (falsche Prüfsumme %2, unzulässige Bytes %3, abgeschnitten %4, Warteschlange voll %5)</translation>
    </message>
    <message>
        <location filename="../../acquire/shp_db_selector_dialog.cpp" line="-11"/>
        <source>Select DB column</source>
        <translation>DB-Spalte wählen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>- Select the column containing metric depth and press OK</source>
        <translation>- Bitte wählen Sie die Spalte mit der Tiefe in Metern aus und drücken Sie OK.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>- Press Cancel to ignore DB content</source>
        <translation>- Drücken Sie „Abbrechen“, um den DB-Inhalt zu übergehen.</translation>
    </message>
    <message>
        <location filename="../../acquire/sonar_import.cpp" line="+22"/>
        <source>Wrong beam!<byte value="xd"/>
This is not the 200kHz beam. Please select B001.SON to get 200kHz data.<byte value="xd"/>
If you want to import non-200kHz data, you can enable this in Settings/Import Settings.</source>
        <translation>Falscher Strahl!<byte value="xd"/>
Dies ist nicht der 200-kHz-Strahl. Für 200-kHz-Daten wählen Sie bitte B001.SON.<byte value="xd"/>
Der Import anderer Frequenzen lässt sich unter Einstellungen &gt; Importeinstellungen einschalten.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Your file is in an old Selvang format<byte value="xd"/>
that does not include depth readings.</source>
        <translation>Die Datei liegt in einem alten Selvang-Format vor,<byte value="xd"/>
das keine Tiefenwerte enthält.</translation>
    </message>
    <message>
        <location line="+112"/>
        <source>The recording&apos;s header %1 could not be opened (%2): the recording&apos;s start time was not read.</source>
        <translation>Der Kopf der Aufzeichnung, %1, konnte nicht geöffnet werden (%2): Die Startzeit der Aufzeichnung wurde nicht gelesen.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The recording&apos;s header %1 is cut short: the recording&apos;s start time was not read.</source>
        <translation>Der Kopf der Aufzeichnung, %1, ist unvollständig: Die Startzeit der Aufzeichnung wurde nicht gelesen.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The channel ends within a ping.</source>
        <translation>Der Kanal bricht mitten in einem Ping ab.</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>The channel ends within its first ping&apos;s header.</source>
        <translation>Der Kanal bricht im Kopf seines ersten Pings ab.</translation>
    </message>
    <message numerus="yes">
        <location line="+44"/>
        <source>A ping announces %n sample(s), more than a ping holds: the channel is damaged there.</source>
        <translation>
            <numerusform>Ein Ping kündigt %n Abtastwert an, mehr als ein Ping enthalten kann: Der Kanal ist dort beschädigt.</numerusform>
            <numerusform>Ein Ping kündigt %n Abtastwerte an, mehr als ein Ping enthalten kann: Der Kanal ist dort beschädigt.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+89"/>
        <source>The file ends within a ping.</source>
        <translation>Die Datei bricht mitten in einem Ping ab.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The file ends within its file header.</source>
        <translation>Die Datei bricht in ihrem Dateikopf ab.</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>The file holds its file header and no pings.</source>
        <translation>Die Datei enthält ihren Dateikopf und keine Pings.</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>A ping is shorter than its samples: the file is damaged there.</source>
        <translation>Ein Ping ist kürzer als seine Abtastwerte: Die Datei ist dort beschädigt.</translation>
    </message>
    <message>
        <location filename="../../acquire/tide_corr.cpp" line="-162"/>
        <source>Error: could not read tide data</source>
        <translation>Fehler: Die Pegeldaten konnten nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Error: tide table too short</source>
        <translation>Fehler: Die Pegeltabelle ist zu kurz</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Error: time step in tide table incorrect</source>
        <translation>Fehler: Falscher Zeitschritt in der Pegeltabelle</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Error: The tide table starts at a later time than the current.<byte value="xd"/>
Please check the system&apos;s clock and time zone.</source>
        <translation>Fehler: Die Pegeltabelle beginnt später als die aktuelle Zeit.<byte value="xd"/>
Bitte prüfen Sie Uhrzeit und Zeitzone des Systems.</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+9"/>
        <source>Error:<byte value="xd"/>
The tide table has expired, please update.</source>
        <translation>Fehler:<byte value="xd"/>
Die Pegeltabelle ist abgelaufen. Bitte aktualisieren Sie sie.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Warning: could only find data for another<byte value="xd"/>
%1 and %2 from now.</source>
        <translation>Warnung: Die Pegeldaten reichen nur noch für<byte value="xd"/>
%1 %2</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n Std.</numerusform>
            <numerusform>%n Std.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+1"/>
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n Min.</numerusform>
            <numerusform>%n Min.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Error: The tide table starts at a later time than the log start.</source>
        <translation>Fehler: Die Pegeltabelle beginnt später als die Aufzeichnung.</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>Error: you have run out of tide data, please reload/update.</source>
        <translation>Fehler: Es sind keine weiteren Pegeldaten vorhanden. Bitte laden Sie die Pegeldaten neu.</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Select tide data file</source>
        <translation>Pegeldatei wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Text files (*.txt);;CSV files (*.csv);;All files (*.*)</source>
        <translation>Textdateien (*.txt);;CSV-Dateien (*.csv);;Alle Dateien (*.*)</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Error: turning off tide correction!</source>
        <translation>Fehler: Die Pegelkorrektur wird ausgeschaltet!</translation>
    </message>
    <message>
        <location filename="../../acquire/tide_corr_dialog.cpp" line="+45"/>
        <source>Tide/water level correction</source>
        <translation>Pegelkorrektur</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Import tide/water level correction</source>
        <translation>Pegelkorrektur beim Import</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No correction</source>
        <translation>Keine Korrektur</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed correction (TC1)</source>
        <translation>Feste Korrektur (PK1)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Variable correction (TC2)</source>
        <translation>Variable Korrektur (PK2)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Correction:</source>
        <translation>Korrektur:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Tide data: </source>
        <translation>Pegeldaten: </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Browse...</source>
        <translation>Durchsuchen…</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Load data</source>
        <translation>Daten laden</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Automatically load data on start</source>
        <translation>Daten beim Start automatisch laden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Use offset:</source>
        <translation>Versatz verwenden:</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Display this dialog when I start Marevo</source>
        <translation>Diesen Dialog beim Start von Marevo anzeigen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Ask for tide correction when importing data</source>
        <translation>Beim Datenimport nach der Pegelkorrektur fragen</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>Enter or Esc closes this window and keeps its settings.</source>
        <translation>Eingabetaste oder Esc schließt das Fenster; die Einstellungen bleiben erhalten.</translation>
    </message>
    <message>
        <location filename="../../acquire/track_import.cpp" line="+95"/>
        <source>File: %1<byte value="xd"/>
Track name: %2<byte value="xd"/>
Track created: %3<byte value="xd"/>
Import this track?</source>
        <translation>Datei: %1<byte value="xd"/>
Trackname: %2<byte value="xd"/>
Track erstellt: %3<byte value="xd"/>
Diesen Track importieren?</translation>
    </message>
    <message numerus="yes">
        <location filename="../../acquire/text_import.cpp" line="+582"/>
        <location filename="../../acquire/track_import.cpp" line="+11"/>
        <source>The file ends before the %n points its header announces.</source>
        <translation>
            <numerusform>Die Datei bricht vor der %n Lotung ab, die ihr Kopf ankündigt.</numerusform>
            <numerusform>Die Datei bricht vor den %n Lotungen ab, die ihr Kopf ankündigt.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../acquire/track_import.cpp" line="+6"/>
        <source>This .mvu file is stored in a format that this version of the program does not support.<byte value="xd"/>
A newer version of the program is available from Selvang.</source>
        <translation>Diese .mvu-Datei hat ein Format, das diese Programmversion nicht unterstützt.<byte value="xd"/>
Eine neuere Programmversion ist bei Selvang erhältlich.</translation>
    </message>
    <message>
        <location line="+60"/>
        <source>It holds no track points: the track is empty, or the file is not a Selvang track.</source>
        <translation>Die Datei enthält keine Trackpunkte: Der Track ist leer, oder die Datei ist kein Selvang-Track.</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>The file is of version %1; only version 2 is read.</source>
        <translation>Die Datei hat die Version %1; gelesen wird nur Version 2.</translation>
    </message>
    <message>
        <location filename="../../acquire/view_live.cpp" line="-71"/>
        <source>No NMEA or Ethernet data source has been selected.
Check settings?</source>
        <translation>Es ist keine NMEA- oder Ethernet-Datenquelle gewählt.
Einstellungen prüfen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Live data source not selected</source>
        <translation>Keine Live-Datenquelle gewählt</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Error: Connection to Selvang ethernet could not be established</source>
        <translation>Fehler: Die Verbindung zum Selvang-Ethernet konnte nicht hergestellt werden</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>No Fix</source>
        <translation>Keine Position</translation>
    </message>
    <message>
        <location line="+516"/>
        <source>You do not have enough memory for the current resolution setting.
Please reduce the sidescan resolution, or the size of the internal map.</source>
        <translation>Für die eingestellte Auflösung reicht der Speicher nicht.
Bitte verringern Sie die Bildauflösung in den Flankview-Einstellungen oder die Größe der internen Karte.</translation>
    </message>
    <message>
        <location filename="../../acquire/water_temp_dialog.cpp" line="-36"/>
        <source>Water Temp </source>
        <translation>Wassertemperatur </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Fahrenheit</source>
        <translation>Fahrenheit</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Upper Alarm</source>
        <translation>Oberer Alarm</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Lower Alarm</source>
        <translation>Unterer Alarm</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Test Alarm</source>
        <translation>Alarm testen</translation>
    </message>
    <message>
        <location filename="../../export/base_map_export.cpp" line="+694"/>
        <source>There are no shoreline points to write.</source>
        <translation>Es gibt keine Uferlinienpunkte zum Schreiben.</translation>
    </message>
    <message>
        <location line="-2"/>
        <location filename="../../export/track_conversion.h" line="+14"/>
        <source>There are too many data points (%1) for an .st file.</source>
        <translation>Zu viele Lotungen (%1) für eine st-Datei.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The shorelines have neighbouring points more than 32767 m apart, which an .st file cannot hold.</source>
        <translation>Die Uferlinien haben benachbarte Punkte, die mehr als 32&#xa0;767 m auseinanderliegen; das kann eine st-Datei nicht aufnehmen.</translation>
    </message>
    <message>
        <location line="+116"/>
        <source>There are too many data points (%1) for a usr file; a trail holds at most 65535.</source>
        <translation>Zu viele Lotungen (%1) für eine usr-Datei; ein Track fasst höchstens 65&#xa0;535.</translation>
    </message>
    <message>
        <location line="+171"/>
        <source>The file %1 could not be written: %2</source>
        <translation>Die Datei %1 konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>the shape file cannot be created.</source>
        <translation>Die Shape-Datei kann nicht angelegt werden.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the attribute file cannot be created.</source>
        <translation>Die Attributdatei kann nicht angelegt werden.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the attribute field cannot be added.</source>
        <translation>Das Attributfeld kann nicht hinzugefügt werden.</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>an attribute cannot be written.</source>
        <translation>Ein Attribut kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>a line cannot be written.</source>
        <translation>Eine Linie kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>a write failed.</source>
        <translation>Ein Schreibvorgang ist fehlgeschlagen.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>it cannot be put in place.</source>
        <translation>Die geschriebene Datei kann nicht unter ihrem Namen abgelegt werden.</translation>
    </message>
    <message>
        <location filename="../../export/contour_export.h" line="-2"/>
        <source>Selvang ST (*.st);;GPS eXchange format (*.gpx)</source>
        <translation>Selvang ST (*.st);;GPS-Exchange-Format (*.gpx)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Iso line extraction done</source>
        <translation>Tiefenlinien-Export abgeschlossen.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Do you want to generate a waypoint (label) file?</source>
        <translation>Soll eine Wegpunktdatei (Beschriftung) erzeugt werden?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Create waypoints?</source>
        <translation>Wegpunkte erzeugen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Creating contours...</source>
        <translation>Tiefenlinien werden erstellt…</translation>
    </message>
    <message>
        <location filename="../../export/export_file.cpp" line="+24"/>
        <source>the file was not opened</source>
        <translation>Die Datei wurde nicht geöffnet</translation>
    </message>
    <message>
        <location line="+30"/>
        <location filename="../../export/live_chart_export.cpp" line="-61"/>
        <location filename="../../export/map_image_calibration.cpp" line="+198"/>
        <location filename="../../export/map_image_file.cpp" line="+36"/>
        <location filename="../../export/track_conversion.cpp" line="-149"/>
        <location filename="../../export/view_mobile_map.cpp" line="+167"/>
        <source>Cannot write the file %1: %2</source>
        <translation>Die Datei %1 kann nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <location filename="../../export/format_choice_dialog.cpp" line="+47"/>
        <source>MV Live version 10: Tarnis/Kelb 2.700, Sorvane 1.210/7.810 and prior</source>
        <translation>MV Live Version 10: Tarnis/Kelb 2.700, Sorvane 1.210/7.810 und älter</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>MV Live version 11: Tarnis/Kelb 3.000, Sorvane 1.330 and later</source>
        <translation>MV Live Version 11: Tarnis/Kelb 3.000, Sorvane 1.330 und neuer</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Select track file format</source>
        <translation>Format der Trackdatei wählen</translation>
    </message>
    <message>
        <location filename="../../export/lcm_mp_base_dialog.cpp" line="+19"/>
        <source>Lines only</source>
        <translation>Nur Linien</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Blue lake outline (outer shorelines must be looped!)</source>
        <translation>Blauer Seeumriss (äußere Uferlinien müssen geschlossen sein!)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Merge inner polygons</source>
        <translation>Innere Polygone zusammenführen</translation>
    </message>
    <message>
        <location filename="../../export/live_chart_export.cpp" line="+64"/>
        <source>Data format not supported in file: <byte value="xd"/>
</source>
        <translation>Das Datenformat dieser Datei wird nicht unterstützt: <byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../export/track_conversion.h" line="-5"/>
        <source>Data format not supported</source>
        <translation>Datenformat wird nicht unterstützt</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The file contains a marker line which cannot be used on MV Live: <byte value="xd"/>
</source>
        <translation>Die Datei enthält eine Markierungslinie, die MV Live nicht verwenden kann: <byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The file contains a marker line which cannot be used on MV Live.</source>
        <translation>Die Datei enthält eine Markierungslinie, die MV Live nicht verwenden kann.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Error. Could not create file: <byte value="xd"/>
</source>
        <translation>Fehler: Die Datei konnte nicht angelegt werden: <byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Error: Could not create file.</source>
        <translation>Fehler: Die Datei konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <location filename="../../export/lowrance_opt_dialog.cpp" line="+27"/>
        <source>GPX options</source>
        <translation>GPX-Optionen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Include depth labels as waypoints</source>
        <translation>Tiefenbeschriftung als Wegpunkte einschließen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Save contours as separate trails</source>
        <translation>Tiefenlinien als einzelne Tracks speichern</translation>
    </message>
    <message>
        <location filename="../../export/map_image_calibration.cpp" line="-30"/>
        <source>Unknown calibration file kind %1</source>
        <translation>Unbekannte Art der Kalibrierdatei %1</translation>
    </message>
    <message>
        <location filename="../../export/map_image_file.cpp" line="+21"/>
        <source>Bitmap (24 bit) (*.bmp)</source>
        <translation>Bitmap (24 Bit) (*.bmp)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Bitmap (32 bit) (*.bmp)</source>
        <translation>Bitmap (32 Bit) (*.bmp)</translation>
    </message>
    <message>
        <location line="+69"/>
        <source>there is no image</source>
        <translation>Es gibt kein Bild</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>unknown image type %1</source>
        <translation>Unbekannter Bildtyp %1</translation>
    </message>
    <message>
        <location filename="../../export/map_image_legend.cpp" line="+109"/>
        <source>Mapping by Marevo</source>
        <translation>Kartiert mit Marevo</translation>
    </message>
    <message>
        <location filename="../../export/map_image_options.h" line="+113"/>
        <source>Depth contours</source>
        <translation>Tiefenlinien</translation>
    </message>
    <message>
        <location filename="../../export/map_snapshot3d.cpp" line="+72"/>
        <source>Mapped area:</source>
        <translation>Kartierte Fläche:</translation>
    </message>
    <message>
        <location filename="../../export/polish_mp.h" line="-12"/>
        <source>Select mp file(s) to merge to lcm map</source>
        <translation>mp-Datei(en) zum Zusammenführen zur lcm-Karte wählen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Polish format (Lowrance types) (*.mp)</source>
        <translation>Polish-Format (Lowrance-Typen) (*.mp)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Select lcm (mp) output map filename</source>
        <translation>Dateinamen der lcm-(mp-)Ausgabekarte wählen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Lowrance lcm map (*.lcm);;Polish format (Lowrance types) (*.mp)</source>
        <translation>Lowrance-lcm-Karte (*.lcm);;Polish-Format (Lowrance-Typen) (*.mp)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The mp file(s) did not contain supported types,<byte value="xd"/>
no output written.</source>
        <translation>Die mp-Datei(en) enthielten keine unterstützten Typen,<byte value="xd"/>
es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Merging .mp files...</source>
        <translation>.mp-Dateien werden zusammengeführt…</translation>
    </message>
    <message>
        <location filename="../../export/track_conversion.cpp" line="+150"/>
        <source>Selvang ST track(*.st)</source>
        <translation>Selvang-ST-Track (*.st)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Navorin Link SNT track(*.snt)</source>
        <translation>Navorin-Link-SNT-Track (*.snt)</translation>
    </message>
    <message>
        <location filename="../../export/track_conversion.h" line="-10"/>
        <source>Select file to convert</source>
        <translation>Datei zum Konvertieren wählen</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Failed creating track file.</source>
        <translation>Die Trackdatei konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The line has neighbouring points more than 32767 m apart, which an .st file cannot hold.</source>
        <translation>Die Linie hat benachbarte Punkte, die mehr als 32&#xa0;767 m auseinanderliegen; das kann eine st-Datei nicht aufnehmen.</translation>
    </message>
    <message>
        <location filename="../../export/view_map_image_export.cpp" line="+27"/>
        <source>Enter name of map image</source>
        <translation>Namen des Kartenbilds eingeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Creating map...</source>
        <translation>Kartenbild wird erstellt…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cannot allocate enough memory.<byte value="xd"/>
Please use a smaller map resolution.</source>
        <translation>Es ist nicht genug Speicher verfügbar.<byte value="xd"/>
Bitte wählen Sie eine kleinere Kartenauflösung.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Map creation done</source>
        <translation>Kartenbild erstellt.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sorry, the system could not allocate enough memory.</source>
        <translation>Das System konnte leider nicht genug Speicher bereitstellen.</translation>
    </message>
    <message>
        <location filename="../../export/view_mobile_map.cpp" line="-149"/>
        <source>Failed creating map.</source>
        <translation>Die Karte konnte nicht erstellt werden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Map generation failed...</source>
        <translation>Die Kartenerstellung ist fehlgeschlagen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Map generation done.</source>
        <translation>Kartenerstellung abgeschlossen.</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Enter name of map file</source>
        <translation>Namen der Kartendatei eingeben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Kelvor Mobile Map (*.kmm)</source>
        <translation>Kelvor-Mobilkarte (*.kmm)</translation>
    </message>
    <message>
        <location filename="../../waypoints/wpt_notes.cpp" line="+15"/>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <location filename="../../export/live_chart_export.cpp" line="-73"/>
        <source>it is the chart data file itself</source>
        <translation>Das ist die Kartendatei selbst</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="-62"/>
        <source>Current position</source>
        <translation>Aktuelle Position</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_import_export.cpp" line="-94"/>
        <source>Waypoint import done.<byte value="xd"/>
One new waypoint found.</source>
        <translation>Wegpunktimport abgeschlossen.<byte value="xd"/>
Ein neuer Wegpunkt gefunden.</translation>
    </message>
    <message>
        <location filename="../../acquire/import_convert.h" line="-50"/>
        <source>If the data does not include timing information<byte value="xd"/>
a sample interval of 1 second will be assumed<byte value="xd"/>
when correcting for Latency.<byte value="xd"/>
Press yes to correct for Latency.</source>
        <translation>Enthalten die Daten keine Zeitangaben,<byte value="xd"/>
wird für die Latenzkorrektur ein Abtastintervall<byte value="xd"/>
von 1 s angenommen.<byte value="xd"/>
„Ja“ korrigiert die Latenz.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The data does not include timing information.<byte value="xd"/>
To correct for Latency a sample interval of 1 second will be assumed.<byte value="xd"/>
Press yes to correct for Latency.</source>
        <translation>Die Daten enthalten keine Zeitangaben.<byte value="xd"/>
Für die Latenzkorrektur wird ein Abtastintervall von 1 s angenommen.<byte value="xd"/>
„Ja“ korrigiert die Latenz.</translation>
    </message>
    <message>
        <location filename="../../acquire/tide_corr.cpp" line="-112"/>
        <source>Error:<byte value="xd"/>
The tide table does not include the full log interval, please update.</source>
        <translation>Fehler:<byte value="xd"/>
Die Pegeltabelle deckt nicht die ganze Aufzeichnung ab. Bitte aktualisieren Sie sie.</translation>
    </message>
    <message>
        <location filename="../../acquire/water_temp_dialog.cpp" line="-27"/>
        <source>Celsius</source>
        <translation>Celsius</translation>
    </message>
    <message>
        <location filename="../../export/format_choice_dialog.cpp" line="-15"/>
        <source>Select export file format</source>
        <translation>Exportformat wählen</translation>
    </message>
    <message>
        <location filename="../../export/contour_export.cpp" line="+141"/>
        <source>There are too many points (%1) for an .st file.<byte value="xd"/>
Increase the contour spacing and/or clear parts of the map.</source>
        <translation>Zu viele Punkte (%1) für eine st-Datei.<byte value="xd"/>
Bitte vergrößern Sie den Abstand der Tiefenlinien oder löschen Sie Teile der Karte.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>There are no contour lines of more than two points to write to an .st file.</source>
        <translation>Es gibt keine Tiefenlinien mit mehr als zwei Punkten, die in eine st-Datei geschrieben werden könnten.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The contour lines have neighbouring points more than 32767 m apart, which an .st file cannot hold.<byte value="xd"/>
Clear distant parts of the map.</source>
        <translation>Die Tiefenlinien haben benachbarte Punkte, die mehr als 32&#xa0;767 m auseinanderliegen; das kann eine st-Datei nicht aufnehmen.<byte value="xd"/>
Bitte löschen Sie entfernte Teile der Karte.</translation>
    </message>
    <message>
        <location filename="../../acquire/tide_corr_dialog.cpp" line="+4"/>
        <source>Enter goes on with the import; Esc ends it with nothing written.</source>
        <translation>Eingabetaste setzt den Import fort; Esc beendet ihn, ohne etwas zu schreiben.</translation>
    </message>
    <message>
        <location filename="../../acquire/show_nmea_dialog.cpp" line="+12"/>
        <source>Depths not stored, no fix to place them: %1</source>
        <translation>Tiefen ohne Position (nicht gespeichert): %1</translation>
    </message>
    <message>
        <location filename="../../acquire/shape_import.cpp" line="+57"/>
        <source>It is not a shapefile that can be read, or the index file (.shx) beside it is missing or damaged.</source>
        <translation>Die Datei ist keine lesbare ESRI-Shape-Datei, oder die Indexdatei (.shx) daneben fehlt oder ist beschädigt.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Its coordinates are not degrees of latitude and longitude (a projected map); only shapefiles in degrees are read.</source>
        <translation>Die Koordinaten der Datei sind nicht in Grad geografischer Breite und Länge angegeben (projiziertes Koordinatensystem); gelesen werden nur ESRI-Shape-Dateien mit geografischen Koordinaten.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Its attribute table (.dbf) is missing or cannot be read: every point was given the depth 0 m.</source>
        <translation>Die Attributtabelle (.dbf) der Datei fehlt oder ist nicht lesbar: Alle Lotungen erhielten die Tiefe 0 m.</translation>
    </message>
    <message numerus="yes">
        <location line="+9"/>
        <source>Its attribute table (.dbf) holds %n row(s)</source>
        <translation>
            <numerusform>Die Attributtabelle (.dbf) der Datei hat %n Zeile</numerusform>
            <numerusform>Die Attributtabelle (.dbf) der Datei hat %n Zeilen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source> for %n shape(s), so its depths cannot be matched to them: every point was given the depth 0 m.</source>
        <translation>
            <numerusform> für %n Objekt, ihre Tiefen lassen sich den Objekten also nicht zuordnen: Alle Lotungen erhielten die Tiefe 0 m.</numerusform>
            <numerusform> für %n Objekte, ihre Tiefen lassen sich den Objekten also nicht zuordnen: Alle Lotungen erhielten die Tiefe 0 m.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+27"/>
        <source>%1 of its %n shapes could not be read (the file is cut short or damaged).</source>
        <translation>
            <numerusform>Nicht lesbar: %1 von %n Objekt (die Datei ist unvollständig oder beschädigt).</numerusform>
            <numerusform>Nicht lesbar: %1 von %n Objekten (die Datei ist unvollständig oder beschädigt).</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../acquire/text_import.cpp" line="-178"/>
        <source>It is a sonar log&apos;s CSV export, but none of its lines has a depth and a position marked valid (T).</source>
        <translation>Die Datei ist ein CSV-Export einer Sonaraufzeichnung, aber keine ihrer Zeilen hat eine Tiefe und eine Position, die als gültig (T) markiert sind.</translation>
    </message>
    <message>
        <location line="-239"/>
        <source>the latitude is missing</source>
        <translation>die Breite fehlt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the longitude is missing</source>
        <translation>die Länge fehlt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the depth is missing</source>
        <translation>die Tiefe fehlt</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the latitude is not a number with a decimal point</source>
        <translation>die Breite ist keine Zahl mit Dezimalpunkt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the longitude is not a number with a decimal point</source>
        <translation>die Länge ist keine Zahl mit Dezimalpunkt</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the depth is not a number</source>
        <translation>die Tiefe ist keine Zahl</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the latitude is out of range</source>
        <translation>die Breite liegt außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the longitude is out of range</source>
        <translation>die Länge liegt außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the depth is out of range</source>
        <translation>die Tiefe liegt außerhalb des gültigen Bereichs</translation>
    </message>
    <message>
        <location line="+99"/>
        <source>Its line %1, &quot;%2&quot;, names its columns, but not the columns read: latitude (latitude, lat or y), longitude (longitude, lon, long or x) and depth (depth or z), in any order and beside others. A file without such a line is read as latitude,longitude,depth.</source>
        <translation>Ihre Zeile %1, „%2“, benennt die Spalten, aber nicht die gelesenen: Breite (latitude, lat oder y), Länge (longitude, lon, long oder x) und Tiefe (depth oder z), in beliebiger Reihenfolge und neben anderen. Eine Datei ohne eine solche Zeile wird als Breite,Länge,Tiefe gelesen.</translation>
    </message>
    <message>
        <location line="+57"/>
        <source>Line %1 could not be read (%2): &quot;%3&quot;.</source>
        <translation>Zeile %1 konnte nicht gelesen werden (%2): „%3“.</translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>In all, %n line(s) gave no sounding.</source>
        <translation>
            <numerusform>Insgesamt ergab %n Zeile keine Lotung.</numerusform>
            <numerusform>Insgesamt ergaben %n Zeilen keine Lotung.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+209"/>
        <source>Position sentences (%1) in it: %2; depth sentences (%3): %4. A sounding is a position followed by a depth. The sentences read are chosen in Settings &gt; Import Settings.</source>
        <translation>Positionssätze (%1) darin: %2; Tiefensätze (%3): %4. Eine Lotung ist eine Position, auf die eine Tiefe folgt. Welche Sätze gelesen werden, legen Sie unter Einstellungen &gt; Importeinstellungen fest.</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The file is of version %1; only version 1 is read.</source>
        <translation>Die Datei hat die Version %1; gelesen wird nur Version 1.</translation>
    </message>
    <message>
        <location line="+19"/>
        <location filename="../../acquire/track_import.cpp" line="-141"/>
        <location filename="../../waypoints/waypoint_import_export.cpp" line="-180"/>
        <source>The file ends within its header.</source>
        <translation>Die Datei bricht in ihrem Kopf ab.</translation>
    </message>
    <message>
        <location filename="../../acquire/vector_import.cpp" line="+324"/>
        <source>It is not a GPX file: it holds no &lt;gpx&gt; element.</source>
        <translation>Die Datei ist keine GPX-Datei: Das &lt;gpx&gt;-Element fehlt.</translation>
    </message>
    <message>
        <location line="-142"/>
        <source>The file ends within a track point.</source>
        <translation>Die Datei bricht mitten in einem Trackpunkt ab.</translation>
    </message>
    <message>
        <location line="-53"/>
        <source>The file is damaged in its line %1: its elements are not well formed there.</source>
        <translation>Die Datei ist in ihrer Zeile %1 beschädigt: Ihre Elemente sind dort nicht wohlgeformt.</translation>
    </message>
    <message>
        <location line="+54"/>
        <location filename="../../waypoints/waypoint_import_export.cpp" line="+10"/>
        <source>The file ends before its closing &lt;/gpx&gt; tag.</source>
        <translation>Die Datei bricht vor ihrem schließenden &lt;/gpx&gt;-Tag ab.</translation>
    </message>
    <message>
        <location line="+148"/>
        <source>It holds no track points (trkpt); only track points are read here. Waypoints (wpt) in it: %1; route points (rtept): %2. Waypoints are imported in the Waypoint Manager.</source>
        <translation>Die Datei enthält keine Trackpunkte (trkpt); gelesen werden hier nur Trackpunkte. Wegpunkte (wpt) darin: %1; Routenpunkte (rtept): %2. Wegpunkte werden im Wegpunkt-Manager importiert.</translation>
    </message>
    <message numerus="yes">
        <location line="+9"/>
        <source>%n track point(s) with a depth (in feet) of less than 0.3 m were left out.</source>
        <translation>
            <numerusform>%n Trackpunkt mit einer Tiefe (in Fuß) unter 0,3 m wurde ausgelassen.</numerusform>
            <numerusform>%n Trackpunkte mit einer Tiefe (in Fuß) unter 0,3 m wurden ausgelassen.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>The file&apos;s depths are held in the element %1, which is not read here: %n track point(s) were given the depth 0 m.</source>
        <translation>
            <numerusform>Die Tiefen der Datei stehen im Element %1, das hier nicht gelesen wird; %n Trackpunkt erhielt die Tiefe 0 m.</numerusform>
            <numerusform>Die Tiefen der Datei stehen im Element %1, das hier nicht gelesen wird; %n Trackpunkte erhielten die Tiefe 0 m.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+6"/>
        <source>%n track point(s) hold no depth and were given the depth 0 m.</source>
        <translation>
            <numerusform>%n Trackpunkt enthält keine Tiefe und erhielt die Tiefe 0 m.</numerusform>
            <numerusform>%n Trackpunkte enthalten keine Tiefe und erhielten die Tiefe 0 m.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n waypoint(s) (wpt) beside the track were not read; waypoints are imported in the Waypoint Manager.</source>
        <translation>
            <numerusform>%n Wegpunkt (wpt) neben dem Track wurde nicht gelesen; Wegpunkte werden im Wegpunkt-Manager importiert.</numerusform>
            <numerusform>%n Wegpunkte (wpt) neben dem Track wurden nicht gelesen; Wegpunkte werden im Wegpunkt-Manager importiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+4"/>
        <source>%n route point(s) (rtept) were not read.</source>
        <translation>
            <numerusform>%n Routenpunkt (rtept) wurde nicht gelesen.</numerusform>
            <numerusform>%n Routenpunkte (rtept) wurden nicht gelesen.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+73"/>
        <source>It holds no lines; only lines (LineString) and rings (LinearRing) are read. Single points (Point) in it: %1; tracks (gx:Track): %2.</source>
        <translation>Die Datei enthält keine Linien; gelesen werden nur Linien (LineString) und Ringe (LinearRing). Einzelne Punkte (Point) darin: %1; Tracks (gx:Track): %2.</translation>
    </message>
    <message numerus="yes">
        <location line="+5"/>
        <source>%n track(s) of the form gx:Track were not read.</source>
        <translation>
            <numerusform>%n Track der Form gx:Track wurde nicht gelesen.</numerusform>
            <numerusform>%n Tracks der Form gx:Track wurden nicht gelesen.</numerusform>
        </translation>
    </message>
    <message>
        <location line="-14"/>
        <source>The file ends within a line&apos;s coordinates.</source>
        <translation>Die Datei bricht mitten in den Koordinaten einer Linie ab.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>It is not a KML file: it holds no &lt;kml&gt; element.</source>
        <translation>Die Datei ist keine KML-Datei: Das &lt;kml&gt;-Element fehlt.</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>The file ends before its closing &lt;/kml&gt; tag.</source>
        <translation>Die Datei bricht vor ihrem schließenden &lt;/kml&gt;-Tag ab.</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>The file ends within its six header lines.</source>
        <translation>Die Datei bricht in ihren sechs Kopfzeilen ab.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>None of its lines after the six header lines holds the seven fields of a track point.</source>
        <translation>Keine ihrer Zeilen nach den sechs Kopfzeilen enthält die sieben Felder eines Trackpunkts.</translation>
    </message>
</context>
</TS>
