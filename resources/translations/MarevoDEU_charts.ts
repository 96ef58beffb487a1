<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>uilang</name>
    <message>
        <location filename="../../layers/bkg_adjust.cpp" line="+13"/>
        <location filename="../../layers/bkg_adjust.h" line="+23"/>
        <source>No offset.</source>
        <translation>Kein Versatz.</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>Warning: an offset has been set for the background map.<byte value="xd"/>
Clear this offset?</source>
        <translation>Warnung: Für die Hintergrundkarte ist ein Versatz eingestellt.<byte value="xd"/>
Diesen Versatz löschen?</translation>
    </message>
    <message>
        <location filename="../../layers/bkg_adjust_dialog.cpp" line="+14"/>
        <source>Adjust Background Map</source>
        <translation>Hintergrundkarte ausrichten</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>North</source>
        <translation>Norden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>West</source>
        <translation>Westen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>East</source>
        <translation>Osten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>South</source>
        <translation>Süden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No offset set.</source>
        <translation>Kein Versatz eingestellt.</translation>
    </message>
    <message>
        <location filename="../../layers/bkg_map_calibration.cpp" line="+27"/>
        <location filename="../../layers/bkg_map_load.cpp" line="+163"/>
        <source>Calibration data could not be extracted.</source>
        <translation>Die Kalibrierdaten konnten nicht gelesen werden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Could not open calibration file.</source>
        <translation>Die Kalibrierdatei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <location line="+216"/>
        <location filename="../../layers/bkg_map_dialog.cpp" line="+200"/>
        <source>Google Earth kml files (*.kml)</source>
        <translation>Google-Earth-KML-Dateien (*.kml)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../layers/bkg_map_dialog.cpp" line="+1"/>
        <source>Fugawi calibration file(*.jpr)</source>
        <translation>Fugawi-Kalibrierdatei (*.jpr)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../layers/bkg_map_dialog.cpp" line="+1"/>
        <source>OziExplorer calibration file(*.map)</source>
        <translation>OziExplorer-Kalibrierdatei (*.map)</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../layers/bkg_map_dialog.cpp" line="+3"/>
        <source>Select map calibration file</source>
        <translation>Kalibrierdatei der Karte wählen</translation>
    </message>
    <message>
        <location filename="../../layers/bkg_map_chart.cpp" line="+20"/>
        <location filename="../../layers/bkg_map_load.cpp" line="-134"/>
        <source>Could not read BSB chart.</source>
        <translation>Die BSB-Karte konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <location filename="../../layers/bkg_map_dialog.cpp" line="-161"/>
        <source>Background Map</source>
        <translation>Hintergrundkarte</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Online Maps</source>
        <translation>Online-Karten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Custom Map</source>
        <translation>Eigene Karte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>BSB Chart</source>
        <translation>BSB-Karte</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Map type:</source>
        <translation>Kartentyp:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Use:</source>
        <translation>Verwenden:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Browse...</source>
        <translation>Durchsuchen…</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Select map when turning background map on</source>
        <translation>Karte beim Einschalten der Hintergrundkarte auswählen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Select chart when turning background map on</source>
        <translation>Seekarte beim Einschalten der Hintergrundkarte auswählen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Load complete chart</source>
        <translation>Ganze Karte laden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Rendering</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Anti-alias (2D North up)</source>
        <translation>Kantenglättung (2D genordet)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Max zoom:</source>
        <translation>Max. Zoomstufe:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Layer:</source>
        <translation>Ebene:</translation>
    </message>
    <message>
        <location line="+94"/>
        <location filename="../../layers/bkg_map_load.cpp" line="+113"/>
        <source>Select BSB Chart</source>
        <translation>BSB-Karte wählen</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../layers/bkg_map_load.cpp" line="+1"/>
        <source>BSB Chart (*.kap)</source>
        <translation>BSB-Karte (*.kap)</translation>
    </message>
    <message>
        <location filename="../../layers/bkg_map_draw.cpp" line="+131"/>
        <source>Maps %1 OpenStreetMap contributors</source>
        <translation>Karten %1 OpenStreetMap-Mitwirkende</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Maps %1 OpenCycleMap contributors</source>
        <translation>Karten %1 OpenCycleMap-Mitwirkende</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Maps %1 USGS</source>
        <translation>Karten %1 USGS</translation>
    </message>
    <message>
        <location filename="../../layers/bkg_map_load.cpp" line="-123"/>
        <source>Calibration problem!</source>
        <translation>Kalibrierproblem!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>This map is severely skewed and display will be inaccurate.<byte value="xd"/>
Do you want to proceed?</source>
        <translation>Diese Karte ist stark verzerrt und wird ungenau angezeigt.<byte value="xd"/>
Trotzdem fortfahren?</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>This chart is severely skewed and display will be inaccurate.<byte value="xd"/>
Do you want to proceed?</source>
        <translation>Diese Seekarte ist stark verzerrt und wird ungenau angezeigt.<byte value="xd"/>
Trotzdem fortfahren?</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>No chart data within current map area.</source>
        <translation>Im aktuellen Kartenausschnitt gibt es keine Kartendaten.</translation>
    </message>
    <message>
        <location filename="../../layers/bv_path_selector_dialog.cpp" line="+37"/>
        <source>Brevanta map data</source>
        <translation>Brevanta-Kartendaten</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>World map</source>
        <translation>Weltkarte</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Marevo (regional) map</source>
        <translation>Marevo-Karte (regional)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Require Marevo SD card being present</source>
        <translation>Marevo-SD-Karte verwenden (muss eingesteckt sein)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Use local copy:</source>
        <translation>Lokale Kopie verwenden:</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Display</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Depth colors:</source>
        <translation>Tiefenfarben:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Use land color background tiles</source>
        <translation>Hintergrundkacheln in Landfarbe verwenden</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Custom map options</source>
        <translation>Optionen der eigenen Karte</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Default, shallow water</source>
        <translation>Standard, Flachwasser</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed (1m/3ft)</source>
        <translation>Fest (1 m/3 ft)</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Fixed (2m/5ft)</source>
        <translation>Fest (2 m/5 ft)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed (3m/10ft)</source>
        <translation>Fest (3 m/10 ft)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contour spacing:</source>
        <translation>Abstand der Tiefenlinien:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>IMG layers</source>
        <translation>IMG-Ebenen</translation>
    </message>
    <message>
        <location line="+76"/>
        <source>Select the depth unit to use on your Brevanta map</source>
        <translation>Tiefeneinheit für Ihre Brevanta-Karte auswählen</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Meters</source>
        <translation>Meter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Feet</source>
        <translation>Fuß</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location filename="../../layers/bvud_wait.cpp" line="+56"/>
        <location filename="../../layers/bvud_wait.h" line="+66"/>
        <source>%1 layer</source>
        <translation>%1-Ebene</translation>
    </message>
    <message>
        <location filename="../../layers/bvud_wait.h" line="-1"/>
        <source>Adding new content to your custom Brevanta map</source>
        <translation>Neue Inhalte werden Ihrer eigenen Brevanta-Karte hinzugefügt</translation>
    </message>
    <message>
        <location filename="../../layers/bvud_wait_dialog.cpp" line="+12"/>
        <source>Brevanta Update</source>
        <translation>Brevanta-Aktualisierung</translation>
    </message>
    <message>
        <location line="+8"/>
        <location filename="../../layers/social_login_dialog.cpp" line="+38"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location filename="../../layers/chart_layer.cpp" line="+561"/>
        <source>Map Data Sources: %1 OpenStreetMap contributors</source>
        <translation>Kartendatenquellen: %1 OpenStreetMap-Mitwirkende</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Map Data Sources: GeoBase%1</source>
        <translation>Kartendatenquellen: GeoBase%1</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The chart card could not be updated (error %1).</source>
        <translation>Die SD-Karte konnte nicht aktualisiert werden (Fehler %1).</translation>
    </message>
    <message>
        <location filename="../../layers/social_login_dialog.cpp" line="-23"/>
        <source>Mapvessa - Login</source>
        <translation>Mapvessa – Anmeldung</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>To use Comvara data you need a Mapvessa account:</source>
        <translation>Für Comvara-Daten benötigen Sie ein Mapvessa-Konto:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Email:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Password:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&lt;a href=&quot;0&quot;&gt;Create Account&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;0&quot;&gt;Konto erstellen&lt;/a&gt;</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&lt;a href=&quot;1&quot;&gt;Forgot Password&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;1&quot;&gt;Passwort vergessen&lt;/a&gt;</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Sign In</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <location filename="../../layers/social_tiles.cpp" line="+48"/>
        <source>The Comvara data interface has changed.<byte value="xd"/>
To continue to use Comvara data you will need to update Marevo PC.</source>
        <translation>Die Schnittstelle der Comvara-Daten hat sich geändert.<byte value="xd"/>
Um Comvara-Daten weiter zu nutzen, müssen Sie Marevo PC aktualisieren.</translation>
    </message>
    <message>
        <location filename="../../layers/view_content_update.cpp" line="+35"/>
        <source>Error: Failed loading source.</source>
        <translation>Fehler: Die Quelle konnte nicht geladen werden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Error: Failed loading source (2).</source>
        <translation>Fehler: Die Quelle konnte nicht geladen werden (2).</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Error: Map path NA.</source>
        <translation>Fehler: Kein Kartenpfad vorhanden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Error: The new area did not fit inside the current custom map.<byte value="xd"/>
See the Getting started guide for instructions on how<byte value="xd"/>
to create a new custom map.</source>
        <translation>Fehler: Der neue Bereich passt nicht in die aktuelle eigene Karte.<byte value="xd"/>
Wie Sie eine neue eigene Karte anlegen,<byte value="xd"/>
steht in der Anleitung „Erste Schritte“.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Error: The custom map could not be created.</source>
        <translation>Fehler: Die eigene Karte konnte nicht angelegt werden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Change background map?</source>
        <translation>Hintergrundkarte wechseln?</translation>
    </message>
    <message>
        <location line="+1"/>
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
        <location line="+4"/>
        <source>Your Brevanta SD card was successfully updated with new chart data.</source>
        <translation>Ihre Brevanta-SD-Karte wurde erfolgreich mit neuen Kartendaten aktualisiert.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Your Brevanta SD card was successfully updated<byte value="xd"/>
with new mosaic data.<byte value="xd"/>
Would you like to change background map display<byte value="xd"/>
to the FV mosaic map?</source>
        <translation>Ihre Brevanta-SD-Karte wurde erfolgreich<byte value="xd"/>
mit neuen Mosaikdaten aktualisiert.<byte value="xd"/>
Möchten Sie als Hintergrundkarte<byte value="xd"/>
die FV-Mosaikkarte anzeigen?</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Your Brevanta SD card was successfully updated with new mosaic data.</source>
        <translation>Ihre Brevanta-SD-Karte wurde erfolgreich mit neuen Mosaikdaten aktualisiert.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>The SD card is write protected, please check the latch on the card.</source>
        <translation>Die SD-Karte ist schreibgeschützt. Bitte prüfen Sie den Schreibschutzschalter der Karte.</translation>
    </message>
    <message>
        <location line="+298"/>
        <source>Batch update, tile</source>
        <translation>Stapelaktualisierung, Kachel</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Batch update, tile %1 (%2)</source>
        <translation>Stapelaktualisierung, Kachel %1 (%2)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Data load and map generation</source>
        <translation>Daten laden und Karte erstellen</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>Brevanta update</source>
        <translation>Brevanta-Aktualisierung</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>The batch update was cancelled</source>
        <translation>Die Stapelaktualisierung wurde abgebrochen.</translation>
    </message>
    <message>
        <location filename="../../sonar/histogram_dialog.cpp" line="+15"/>
        <source>Histogram</source>
        <translation>Histogramm</translation>
    </message>
    <message>
        <location filename="../../sonar/log_choosers.cpp" line="+17"/>
        <source>Too many files selected, please select<byte value="xd"/>
 a smaller number of files.</source>
        <translation>Zu viele Dateien ausgewählt. Bitte wählen Sie<byte value="xd"/>
weniger Dateien aus.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>File type not supported.</source>
        <translation>Dieser Dateityp wird nicht unterstützt.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No position data found.</source>
        <translation>Keine Positionsdaten gefunden.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>No position data found in %1.</source>
        <translation>Keine Positionsdaten in %1 gefunden.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>No position data found in these files:<byte value="xd"/>
%1</source>
        <translation>Keine Positionsdaten in diesen Dateien gefunden:<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Drawing FV data...</source>
        <translation>FV-Daten werden gezeichnet…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Replaying FV data...</source>
        <translation>FV-Daten werden wiedergegeben…</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+5"/>
        <source>Selvang sonar logs (*.dat)</source>
        <translation>Selvang-Sonaraufzeichnungen (*.dat)</translation>
    </message>
    <message>
        <location line="-5"/>
        <location line="+5"/>
        <source>Selvang sonar logs (*.son)</source>
        <translation>Selvang-Sonaraufzeichnungen (*.son)</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>Marevo FV File Index (*.fvi)</source>
        <translation>Marevo-FV-Dateiindex (*.fvi)</translation>
    </message>
    <message>
        <location line="+53"/>
        <source>%1 is not an FV file index: it lists %2, which is not a sonar log (a chart file index?).</source>
        <translation>%1 ist kein FV-Dateiindex: Die Datei führt %2 auf, und das ist keine Sonaraufzeichnung (ein Kartendateiindex?).</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Select Flankview file(s) to draw</source>
        <translation>Flankview-Datei(en) zum Zeichnen wählen</translation>
    </message>
    <message>
        <location line="+43"/>
        <location line="+49"/>
        <source>Select Flankview file to replay</source>
        <translation>Flankview-Datei zur Wiedergabe wählen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Select Flankview index or file(s) to draw</source>
        <translation>FV-Dateiindex oder Flankview-Datei(en) zum Zeichnen wählen</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>A scanbase is already active.<byte value="xd"/>
If you proceed, it will be replaced.<byte value="xd"/>
Proceed?</source>
        <translation>Es ist bereits ein FV-Dateiindex aktiv.<byte value="xd"/>
Wenn Sie fortfahren, wird er ersetzt.<byte value="xd"/>
Fortfahren?</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+40"/>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <location line="-2"/>
        <source>A scanbase is active.<byte value="xd"/>
If you proceed, it will be removed.<byte value="xd"/>
Proceed?</source>
        <translation>Ein FV-Dateiindex ist aktiv.<byte value="xd"/>
Wenn Sie fortfahren, wird er entfernt.<byte value="xd"/>
Fortfahren?</translation>
    </message>
    <message>
        <location filename="../../sonar/raw_side_scan.cpp" line="+134"/>
        <source>You do not have enough memory for the target buffer size.<byte value="xd"/>
A smaller buffer will be used.</source>
        <translation>Für die gewählte Puffergröße reicht der Arbeitsspeicher nicht.<byte value="xd"/>
Es wird ein kleinerer Puffer verwendet.</translation>
    </message>
    <message>
        <location line="+390"/>
        <source>Distance to reference: %1m   Height: %2m</source>
        <translation>Abstand zur Referenz: %1 m   Höhe: %2 m</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Distance to reference: %1ft   Height: %2ft</source>
        <translation>Abstand zur Referenz: %1 ft   Höhe: %2 ft</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Distance to center: %1m</source>
        <translation>Abstand zur Mitte: %1 m</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Distance to center: %1ft</source>
        <translation>Abstand zur Mitte: %1 ft</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1m from center</source>
        <translation>%1 m von der Mitte</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1ft from center</source>
        <translation>%1 ft von der Mitte</translation>
    </message>
    <message>
        <location filename="../../sonar/raw_side_scan_dialog.cpp" line="+27"/>
        <source>Raw Flankview</source>
        <translation>Flankview roh</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Set to &apos;paused&apos; when panning</source>
        <translation>Beim Verschieben auf „Pause“ schalten</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Use slant range correction on waypoints</source>
        <translation>Schrägentfernungskorrektur bei Wegpunkten verwenden</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../../sonar/side_scan_dialog.cpp" line="+82"/>
        <source>Screen optimized resampling</source>
        <translation>Bildschirmoptimierte Neuabtastung</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Buffer size:</source>
        <translation>Puffergröße:</translation>
    </message>
    <message>
        <location filename="../../sonar/side_scan.cpp" line="+50"/>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Amber 1</source>
        <translation>Bernstein 1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Amber 2</source>
        <translation>Bernstein 2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Brown</source>
        <translation>Braun</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Inverse</source>
        <translation>Invertiert</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Gray</source>
        <translation>Grau</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Green/Red</source>
        <translation>Grün/Rot</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Custom 1</source>
        <translation>Benutzerdefiniert 1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Custom 2</source>
        <translation>Benutzerdefiniert 2</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Custom 3</source>
        <translation>Benutzerdefiniert 3</translation>
    </message>
    <message>
        <location filename="../../sonar/side_scan_dialog.cpp" line="-25"/>
        <source>Note: Slant range correction is required<byte value="xd"/>
to use geometrical gain correction.</source>
        <translation>Hinweis: Die geometrische Verstärkungskorrektur<byte value="xd"/>
erfordert die Schrägentfernungskorrektur.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Flankview Settings</source>
        <translation>Flankview-Einstellungen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Drawing</source>
        <translation>Darstellung</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sensitivity:</source>
        <translation>Empfindlichkeit:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Contrast:</source>
        <translation>Kontrast:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Display colors:</source>
        <translation>Anzeigefarben:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Image resolution [m]:</source>
        <translation>Bildauflösung [m]:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>2D: Layering</source>
        <translation>2D: Überlagerung</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>3D: Fill terrain</source>
        <translation>3D: Gelände füllen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Drawing mode</source>
        <translation>Zeichenmodus</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Overwrite</source>
        <translation>Überschreiben</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Blend</source>
        <translation>Überblenden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Keep max</source>
        <translation>Maximum behalten</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Keep nearest</source>
        <translation>Nächstgelegenen behalten</translation>
    </message>
    <message>
        <location line="+8"/>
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
        <source>Use X/Y</source>
        <translation>X/Y verwenden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Pre-processing</source>
        <translation>Vorverarbeitung</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Slant range correction</source>
        <translation>Schrägentfernungskorrektur</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Geometrical gain correction</source>
        <translation>Geometrische Verstärkungskorrektur</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Refine depth estimate</source>
        <translation>Tiefenschätzung verfeinern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Stabilize heading</source>
        <translation>Steuerkurs stabilisieren</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Extra track smoothing</source>
        <translation>Track zusätzlich glätten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Filter depths in log files</source>
        <translation>Tiefen in Aufzeichnungen filtern</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Limit drawing range (crop):</source>
        <translation>Zeichenbereich begrenzen (beschneiden):</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Replay speed:</source>
        <translation>Wiedergabetempo:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Start replay immediately</source>
        <translation>Wiedergabe sofort starten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Use index files</source>
        <translation>Indexdateien verwenden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>On dual channel files, draw:</source>
        <translation>Bei Zweikanaldateien zeichnen:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Port</source>
        <translation>Backbord</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stbd</source>
        <translation>Steuerbord</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Flankview &apos;raw&apos;</source>
        <translation>Flankview roh</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Enable</source>
        <translation>Aktivieren</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <location filename="../../sonar/sonar_lab_file.cpp" line="+409"/>
        <source>The file %1 is no longer there (moved or deleted since it was read here); nothing was written.</source>
        <translation>Die Datei %1 ist nicht mehr vorhanden (verschoben oder gelöscht, seit sie hier gelesen wurde); es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>The file %1 could not be opened for writing; nothing was saved.</source>
        <translation>Die Datei %1 konnte nicht zum Schreiben geöffnet werden; es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <location filename="../../sonar/sonar_lab_pv.cpp" line="+24"/>
        <source>Create PV from FV</source>
        <translation>PV aus FV erstellen</translation>
    </message>
    <message>
        <location filename="../../sonar/sonar_lab_file.cpp" line="+74"/>
        <source>Writing into the file %1 failed; the depths may be saved only in part.</source>
        <translation>Das Schreiben in die Datei %1 ist fehlgeschlagen; die Tiefen sind womöglich nur teilweise gespeichert.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The file %1 could not be opened again.</source>
        <translation>Die Datei %1 konnte nicht wieder geöffnet werden.</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>The file changed on disk while it was copied.</source>
        <translation>Die Datei wurde auf dem Datenträger geändert, während sie kopiert wurde.</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Saving will add data to the original file.<byte value="xd"/>
This change cannot be fully undone.<byte value="xd"/>
Do you want to create a backup copy?</source>
        <translation>Beim Speichern werden der Originaldatei Daten hinzugefügt.<byte value="xd"/>
Diese Änderung lässt sich nicht vollständig rückgängig machen.<byte value="xd"/>
Möchten Sie eine Sicherungskopie anlegen?</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Copy File?</source>
        <translation>Datei kopieren?</translation>
    </message>
    <message>
        <location line="-60"/>
        <source>The backup copy %1 could not be made; the file %2 was not changed.</source>
        <translation>Die Sicherungskopie %1 konnte nicht angelegt werden; die Datei %2 wurde nicht geändert.</translation>
    </message>
    <message>
        <location line="-146"/>
        <source>Remove every saved depth it holds now? Yes removes the depths stored at the ends of all its pings, also those another program or copy of Marevo saved there, and the recorded depths take their place; its echoes stay as they are on disk. Choose No to keep the file as it is; nothing is written then.</source>
        <translation>Sollen alle Tiefen entfernt werden, die die Datei jetzt gespeichert enthält? „Ja“ entfernt die am Ende aller ihrer Pings gespeicherten Tiefen, auch die, die ein anderes Programm oder eine andere Kopie von Marevo dort gespeichert hat, und die aufgezeichneten Tiefen treten an ihre Stelle; ihre Echos bleiben, wie sie auf dem Datenträger sind. Mit „Nein“ bleibt die Datei unverändert, und es wird nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+58"/>
        <source>The file %1 keeps changing on disk while it is being checked; nothing was written.</source>
        <translation>Die Datei %1 wird auf dem Datenträger fortlaufend geändert, während sie geprüft wird; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+181"/>
        <source>Remove the saved depths of every ping from the file %1?<byte value="xd"/>
The recorded depths take their place, in this window too. Undo brings the depth line back in this window only, not into the file.</source>
        <translation>Die gespeicherten Tiefen aller Pings aus der Datei %1 entfernen?<byte value="xd"/>
An ihre Stelle treten die aufgezeichneten Tiefen, auch in diesem Fenster. Rückgängig bringt die Bodenlinie nur in diesem Fenster zurück, nicht in die Datei.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Remove Updated Depth From File</source>
        <translation>Korrigierte Tiefe aus der Datei entfernen</translation>
    </message>
    <message>
        <location filename="../../sonar/sonar_lab_pv.cpp" line="+93"/>
        <source>The FV channels (2&amp;3) do not exist, cannot generate PV.</source>
        <translation>Die FV-Kanäle (2&amp;3) fehlen; PV kann nicht erzeugt werden.</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>The PV channel already exists, recreate it?</source>
        <translation>Der PV-Kanal existiert bereits. Neu erzeugen?</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The PV channel %1 could not be made from %2 and %3: %4</source>
        <translation>Der PV-Kanal %1 konnte nicht aus %2 und %3 erzeugt werden: %4</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>an FV channel cannot be opened.</source>
        <translation>Ein FV-Kanal lässt sich nicht öffnen.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>the FV channels are too short or damaged.</source>
        <translation>Die FV-Kanäle sind zu kurz oder beschädigt.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the file cannot be written.</source>
        <translation>Die Datei kann nicht geschrieben werden.</translation>
    </message>
    <message>
        <location line="+15"/>
        <location line="+1"/>
        <source>the channel file %1 ends within a ping</source>
        <translation>Die Kanaldatei %1 endet mitten in einem Ping</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the pings of the FV channels stop matching</source>
        <translation>Die Pings der FV-Kanäle passen ab dort nicht mehr zusammen</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>The PV channel %1 holds only %2 of the %n ping(s) of the FV channels: %3.</source>
        <translation>
            <numerusform>Der PV-Kanal %1 enthält nur %2 von %n Ping der FV-Kanäle: %3.</numerusform>
            <numerusform>Der PV-Kanal %1 enthält nur %2 der %n Pings der FV-Kanäle: %3.</numerusform>
        </translation>
    </message>
    <message>
        <location filename="../../sonar/sonar_lab_doc.cpp" line="+158"/>
        <source>%1
cannot be opened as a sonar log: it is missing, cannot be read, or holds fewer than five pings.</source>
        <translation>%1
kann nicht als Sonaraufzeichnung geöffnet werden: Die Datei fehlt, ist nicht lesbar oder enthält weniger als fünf Pings.</translation>
    </message>
    <message>
        <location line="+64"/>
        <source>Failed to save document.<byte value="xd"/>
%1: %2</source>
        <translation>Das Dokument konnte nicht gespeichert werden.<byte value="xd"/>
%1: %2</translation>
    </message>
    <message>
        <location line="-184"/>
        <source>cannot write the file</source>
        <translation>Die Datei kann nicht geschrieben werden</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Working through the channel; Esc stops it and changes nothing.</source>
        <translation>Der Kanal wird verarbeitet; Esc bricht ab, ohne etwas zu ändern.</translation>
    </message>
    <message numerus="yes">
        <location line="+111"/>
        <source>%1
ends within a ping (cut short or damaged): the %Ln ping(s) before it are shown.</source>
        <translation>
            <numerusform>%1
endet mitten in einem Ping (unvollständig oder beschädigt): Der %Ln Ping davor wird gezeigt.</numerusform>
            <numerusform>%1
endet mitten in einem Ping (unvollständig oder beschädigt): Die %Ln Pings davor werden gezeigt.</numerusform>
        </translation>
    </message>
    <message>
        <location line="+117"/>
        <location filename="../../sonar/sonar_lab_file.cpp" line="-149"/>
        <source>the channel file is shorter than its pings</source>
        <translation>Die Kanaldatei endet mitten in einem Ping</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>the copy could not be opened again</source>
        <translation>Die Kopie konnte nicht wieder geöffnet werden</translation>
    </message>
    <message>
        <location filename="../../sonar/sonar_lab_draw.cpp" line="+228"/>
        <location filename="../../render/view_readouts.cpp" line="+57"/>
        <source>Dpt: %1m</source>
        <translation>Tiefe: %1 m</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../../render/view_readouts.cpp" line="+1"/>
        <source>Dpt: %1ft</source>
        <translation>Tiefe: %1 ft</translation>
    </message>
    <message>
        <location filename="../../sonar/sonar_lab_draw_map.cpp" line="+59"/>
        <location filename="../../render/edit_view_paint.cpp" line="+253"/>
        <location filename="../../render/paint_frame.cpp" line="+327"/>
        <source>Map load error: Please check internet<byte value="xd"/>
connection and firewall settings (%1)</source>
        <translation>Fehler beim Laden der Karte: Bitte prüfen Sie die<byte value="xd"/>
Internetverbindung und die Firewall (%1)</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../../render/edit_view_paint.cpp" line="+5"/>
        <location filename="../../render/paint_frame.cpp" line="+5"/>
        <source>Drawing error: %1</source>
        <translation>Fehler beim Zeichnen: %1</translation>
    </message>
    <message>
        <location filename="../../render/button_bar.cpp" line="+51"/>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Map</source>
        <translation>Karte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Btype</source>
        <translation>Boden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <location filename="../../render/chart_overlays.cpp" line="+205"/>
        <source>Grid %1</source>
        <translation>Gitter %1</translation>
    </message>
    <message>
        <location filename="../../render/chart_readouts.cpp" line="+54"/>
        <source>TC1: %1</source>
        <translation>PK1: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>TC2o: %1</source>
        <translation>PK2o: %1</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>TC2: %1</source>
        <translation>PK2: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>TC off</source>
        <translation>PK aus</translation>
    </message>
    <message>
        <location line="+103"/>
        <source>Dpt: %1m </source>
        <translation>Tiefe: %1 m </translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Dpt: %1ft </source>
        <translation>Tiefe: %1 ft </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Hd: %1 </source>
        <translation>Härte: %1 </translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Veg: %1 </source>
        <translation>Bewuchs: %1 </translation>
    </message>
    <message>
        <location line="+26"/>
        <source>Lower Temp Alarm</source>
        <translation>Temperaturalarm unten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Upper Temp Alarm</source>
        <translation>Temperaturalarm oben</translation>
    </message>
    <message>
        <location filename="../../render/color_class.h" line="+42"/>
        <location line="+1"/>
        <source>Lock to depth color range</source>
        <translation>An Tiefenfarbbereich binden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 0.5m</source>
        <translation>Fester Abstand: 0,5 m</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 1ft</source>
        <translation>Fester Abstand: 1 ft</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 1m</source>
        <translation>Fester Abstand: 1 m</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 2ft</source>
        <translation>Fester Abstand: 2 ft</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 2m</source>
        <translation>Fester Abstand: 2 m</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 3ft</source>
        <translation>Fester Abstand: 3 ft</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 3m</source>
        <translation>Fester Abstand: 3 m</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 5ft</source>
        <translation>Fester Abstand: 5 ft</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 5m</source>
        <translation>Fester Abstand: 5 m</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 10ft</source>
        <translation>Fester Abstand: 10 ft</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 10m</source>
        <translation>Fester Abstand: 10 m</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Fixed spacing: 30ft</source>
        <translation>Fester Abstand: 30 ft</translation>
    </message>
    <message>
        <location filename="../../render/start_page.cpp" line="+87"/>
        <source>My Data</source>
        <translation>Meine Daten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Comvara Data (Online)</source>
        <translation>Comvara-Daten (Online)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Comvara Data (Offline)</source>
        <translation>Comvara-Daten (Offline)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Comvara Data (Connecting...)</source>
        <translation>Comvara-Daten (Verbindung wird hergestellt…)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>...connected to NMEA, waiting for position data...</source>
        <translation>Mit NMEA verbunden. Warten auf Positionsdaten…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>...connected to Ethernet, waiting for position data...</source>
        <translation>Mit Ethernet verbunden. Warten auf Positionsdaten…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>...connected to NMEA+Ethernet, waiting for position data...</source>
        <translation>Mit NMEA und Ethernet verbunden. Warten auf Positionsdaten…</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Custom shore line: %1</source>
        <translation>Eigene Uferlinie: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Marker line: %1</source>
        <translation>Markierungslinie: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Data file: %1</source>
        <translation>Kartendatei: %1</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>Click to open a data file for viewing</source>
        <translation>Klicken, um eine Kartendatei anzusehen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Click to open the waypoint manager</source>
        <translation>Klicken, um den Wegpunkt-Manager zu öffnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Click to import recorded tracks or sonar logs</source>
        <translation>Klicken, um aufgezeichnete Tracks oder Sonaraufzeichnungen zu importieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Click to draw FV mosaic</source>
        <translation>Klicken, um ein FV-Mosaik zu zeichnen</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Click to connect to live data sources</source>
        <translation>Klicken, um sich mit Live-Datenquellen zu verbinden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Click to open the main help</source>
        <translation>Klicken, um die Hilfe zu öffnen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Click to open the getting started guide</source>
        <translation>Klicken, um die Anleitung „Erste Schritte“ zu öffnen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Click to change data source</source>
        <translation>Klicken, um die Datenquelle zu wechseln</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Off the water</source>
        <translation>An Land</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>On the water</source>
        <translation>Auf dem Wasser</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Help&amp;Info</source>
        <translation>Hilfe &amp; Info</translation>
    </message>
    <message>
        <location filename="../../render/view_readouts.cpp" line="+13"/>
        <source>Distance</source>
        <translation>Entfernung</translation>
    </message>
    <message>
        <location line="+43"/>
        <source>Length</source>
        <translation>Länge</translation>
    </message>
    <message>
        <location filename="../../render/view_surfaces.cpp" line="+34"/>
        <source>Sorry, the system could not allocate enough memory.<byte value="xd"/>
Please select a smaller internal map size<byte value="xd"/>
and restart Marevo.</source>
        <translation>Leider steht nicht genug Arbeitsspeicher zur Verfügung.<byte value="xd"/>
Bitte wählen Sie eine kleinere interne Kartengröße<byte value="xd"/>
und starten Sie Marevo neu.</translation>
    </message>
    <message>
        <location filename="../../engine/map_job.cpp" line="+97"/>
        <source>Generating/filtering map...</source>
        <translation>Karte wird erstellt/gefiltert…</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Generating map...</source>
        <translation>Karte wird erstellt…</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Filtering map...</source>
        <translation>Karte wird gefiltert…</translation>
    </message>
    <message>
        <location filename="../../engine/map_tools.cpp" line="+236"/>
        <source>Mapped area:<byte value="xd"/>
%1 %2<byte value="xd"/>
Mapped water volume:<byte value="xd"/>
%3 %4</source>
        <translation>Kartierte Fläche:<byte value="xd"/>
%1 %2<byte value="xd"/>
Kartiertes Wasservolumen:<byte value="xd"/>
%3 %4</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Results for depth &gt; %1 m: <byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Ergebnisse für Tiefe &gt; %1 m: <byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Results for depth &gt; %1 ft: <byte value="xd"/>
<byte value="xd"/>
</source>
        <translation>Ergebnisse für Tiefe &gt; %1 ft: <byte value="xd"/>
<byte value="xd"/>
</translation>
    </message>
    <message>
        <location line="+8"/>
        <source><byte value="xd"/>
Average depth:<byte value="xd"/>
%1 %2</source>
        <translation><byte value="xd"/>
Mittlere Tiefe:<byte value="xd"/>
%1 %2</translation>
    </message>
    <message>
        <location line="+1"/>
        <source><byte value="xd"/>
Min depth:<byte value="xd"/>
%1 %2<byte value="xd"/>
Max depth:<byte value="xd"/>
%3 %4</source>
        <translation><byte value="xd"/>
Geringste Tiefe:<byte value="xd"/>
%1 %2<byte value="xd"/>
Größte Tiefe:<byte value="xd"/>
%3 %4</translation>
    </message>
    <message>
        <location filename="../../sonar/log_choosers.cpp" line="-50"/>
        <source>%1 cannot be drawn: Flankview draws sonar logs (.dat, .son) or one FV file index (.fvi).</source>
        <translation>%1 kann nicht gezeichnet werden: Flankview zeichnet Sonaraufzeichnungen (.dat, .son) oder einen FV-Dateiindex (.fvi).</translation>
    </message>
    <message>
        <location line="-172"/>
        <source>the file cannot be opened</source>
        <translation>Die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the file is cut short, damaged or of another kind</source>
        <translation>Die Datei ist unvollständig, beschädigt oder hat ein anderes Format</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The FV file index %1 cannot be read: %2</source>
        <translation>Der FV-Dateiindex %1 kann nicht gelesen werden: %2</translation>
    </message>
    <message>
        <location line="+209"/>
        <source>No log of the FV file index %1 lies around the chart&apos;s centre.</source>
        <translation>Keine Sonaraufzeichnung des FV-Dateiindexes %1 liegt im Bereich der Kartenmitte.</translation>
    </message>
    <message>
        <location filename="../../sonar/draw_thread.cpp" line="+46"/>
        <location filename="../../sonar/log_choosers.cpp" line="-214"/>
        <source>the file does not exist</source>
        <translation>Die Datei existiert nicht</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the file cannot be read</source>
        <translation>Die Datei kann nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the file does not exist; the other side is drawn alone</source>
        <translation>Die Datei existiert nicht; die andere Seite wird allein gezeichnet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the file cannot be read; the other side is drawn alone</source>
        <translation>Die Datei kann nicht gelesen werden; die andere Seite wird allein gezeichnet</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the file ends within a ping (cut short or damaged); the pings before it are drawn</source>
        <translation>Die Datei endet mitten in einem Ping (unvollständig oder beschädigt); die Pings davor werden gezeichnet</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the file holds no sonar log this program reads</source>
        <translation>Die Datei enthält keine Sonaraufzeichnung, die dieses Programm lesen kann</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the file is empty</source>
        <translation>Die Datei ist leer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the file is empty; the other side is drawn alone</source>
        <translation>Die Datei ist leer; die andere Seite wird allein gezeichnet</translation>
    </message>
    <message numerus="yes">
        <location line="+2"/>
        <source>the file holds %n pings and the other side %1 (cut short?); the other side&apos;s pings after the end of this file are not drawn</source>
        <translation>
            <numerusform>Die Datei enthält %n Ping und die andere Seite %1 (unvollständig?); die Pings der anderen Seite nach dem Ende dieser Datei werden nicht gezeichnet</numerusform>
            <numerusform>Die Datei enthält %n Pings und die andere Seite %1 (unvollständig?); die Pings der anderen Seite nach dem Ende dieser Datei werden nicht gezeichnet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <location line="+3"/>
        <source>the file holds %n pings and the other side %1 (cut short?); the other side is drawn alone</source>
        <translation>
            <numerusform>Die Datei enthält %n Ping und die andere Seite %1 (unvollständig?); die andere Seite wird allein gezeichnet</numerusform>
            <numerusform>Die Datei enthält %n Pings und die andere Seite %1 (unvollständig?); die andere Seite wird allein gezeichnet</numerusform>
        </translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1; the other side holds no ping either: nothing of this recording is drawn</source>
        <translation>%1; die andere Seite enthält auch keinen Ping: Von dieser Sonaraufzeichnung wird nichts gezeichnet</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the file ended while it was drawn (cut short?); the pings before its end are drawn</source>
        <translation>Die Datei endete, während sie gezeichnet wurde (unvollständig?); die Pings vor ihrem Ende werden gezeichnet</translation>
    </message>
    <message>
        <location line="+82"/>
        <location line="+474"/>
        <source>Not everything could be drawn:</source>
        <translation>Nicht alles konnte gezeichnet werden:</translation>
    </message>
    <message>
        <location line="-473"/>
        <source>The drawing stopped: %1</source>
        <translation>Das Zeichnen wurde abgebrochen: %1</translation>
    </message>
    <message>
        <location line="-99"/>
        <source>the file ends within a ping (cut short or damaged); the other side is drawn alone</source>
        <translation>Die Datei endet mitten in einem Ping (unvollständig oder beschädigt); die andere Seite wird allein gezeichnet</translation>
    </message>
    <message>
        <location filename="../../layers/bv_path_selector_dialog.cpp" line="-81"/>
        <source>Adapt color encoding to units with too low color resolution</source>
        <translation>Farbkodierung an Geräte mit geringer Farbauflösung anpassen</translation>
    </message>
    <message>
        <location filename="../../layers/view_content_update.cpp" line="-1"/>
        <source>The batch update was successful</source>
        <translation>Die Stapelaktualisierung war erfolgreich.</translation>
    </message>
    <message>
        <location filename="../../sonar/side_scan_dialog.cpp" line="-45"/>
        <source>Transducers (layback)</source>
        <translation>Geber (Versatz)</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>Turn radius limit:</source>
        <translation>Wenderadius begrenzen:</translation>
    </message>
    <message>
        <location filename="../../render/start_page.cpp" line="-69"/>
        <source>Right click to initialize/view data</source>
        <translation>Rechtsklick zum Initialisieren/Anzeigen von Daten</translation>
    </message>
    <message>
        <location filename="../../sonar/side_scan.h" line="+397"/>
        <source>Wrong beam!<byte value="xd"/>
This is not an FV beam. The FV beams are B002.SON and B003.SON.</source>
        <translation>Falscher Strahl!<byte value="xd"/>
Dies ist kein FV-Strahl. Die FV-Strahlen sind B002.SON und B003.SON.</translation>
    </message>
    <message>
        <location filename="../../render/render3d.cpp" line="+159"/>
        <source>R%1-%2x%3</source>
        <comment>3D status: resolution, width x height</comment>
        <translation>R%1 – %2 × %3</translation>
    </message>
    <message>
        <location filename="../../render/hdop_text.cpp" line="+9"/>
        <source>NA</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <location filename="../../sonar/sonar_lab_doc.h" line="+67"/>
        <source>Selvang sonar channels (*.SON)</source>
        <translation>Selvang-Sonarkanäle (*.SON)</translation>
    </message>
    <message>
        <location filename="../../sonar/sonar_lab_file.cpp" line="-194"/>
        <source>The file %1 was changed on disk and is now shorter than when it was read; nothing was written.</source>
        <translation>Die Datei %1 wurde auf dem Datenträger geändert und ist jetzt kürzer als beim Lesen; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The file %1 was changed on disk and is now another recording (its pings no longer lie where they were read); nothing was written.</source>
        <translation>Die Datei %1 wurde auf dem Datenträger geändert und ist jetzt eine andere Sonaraufzeichnung (ihre Pings liegen nicht mehr dort, wo sie gelesen wurden); es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <location line="+90"/>
        <source>Write the depths of this window into it? Only the depths stored at the ends of its pings change; its echoes stay as they are on disk. Choose No to keep the file as it is; nothing is written then.</source>
        <translation>Sollen die Tiefen dieses Fensters in die Datei geschrieben werden? Nur die am Ende ihrer Pings gespeicherten Tiefen ändern sich; ihre Echos bleiben, wie sie auf dem Datenträger sind. Mit „Nein“ bleibt die Datei unverändert, und es wird nichts geschrieben.</translation>
    </message>
</context>
</TS>
