<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>uilang</name>
    <message>
        <location filename="../../waypoints/project_wpt_dialog.cpp" line="+13"/>
        <source>Project waypoint</source>
        <translation>Wegpunkt projizieren</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>North (Y):</source>
        <translation>Nord (Y):</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>East (X):</source>
        <translation>Ost (X):</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Note: Unit is [m] even if display unit is set to [ft]!</source>
        <translation>Hinweis: Die Einheit ist [m], auch wenn als Anzeigeeinheit [ft] eingestellt ist!</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Please enter an integer.</source>
        <translation>Bitte eine ganze Zahl eingeben.</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="+40"/>
        <source>Waypoint Manager</source>
        <translation>Wegpunkt-Manager</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>Edit/Create</source>
        <translation>Bearbeiten/Anlegen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Style:</source>
        <translation>Stil:</translation>
    </message>
    <message>
        <location line="+3"/>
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
        <location line="+0"/>
        <source>Latitude</source>
        <translation>Breite</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Longitude</source>
        <translation>Länge</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Depth</source>
        <translation>Tiefe</translation>
    </message>
    <message>
        <location line="+1"/>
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
        <location line="+3"/>
        <source>Current postion</source>
        <translation>Aktuelle Position</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Map center</source>
        <translation>Kartenmitte</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_manager.cpp" line="+24"/>
        <source>Waypoint changed</source>
        <translation>Wegpunkt geändert</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Save unsaved waypoint data?</source>
        <translation>Ungespeicherte Wegpunktdaten speichern?</translation>
    </message>
    <message>
        <location line="+108"/>
        <source>NA</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <location line="+47"/>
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
        <location filename="../../waypoints/waypoints.h" line="+188"/>
        <source>Wpt: &lt; not set &gt;</source>
        <translation>Wpt: &lt; nicht gesetzt &gt;</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+250"/>
        <source>Wpt: %1</source>
        <translation>Wpt: %1</translation>
    </message>
    <message>
        <location line="-149"/>
        <source>Please check Latitude format</source>
        <translation>Bitte das Format der Breite prüfen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Please check Longitude format</source>
        <translation>Bitte das Format der Länge prüfen</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>Delete this waypoint?</source>
        <translation>Diesen Wegpunkt löschen?</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete the selected waypoints?</source>
        <translation>Die ausgewählten Wegpunkte löschen?</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>You must first select the waypoints to apply the icon to.</source>
        <translation>Bitte zuerst die Wegpunkte auswählen, die das Symbol erhalten sollen.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Please select an icon from the icon set.</source>
        <translation>Bitte ein Symbol aus dem Symbolsatz wählen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>You have unsaved changes - save before proceeding?</source>
        <translation>Es gibt ungespeicherte Änderungen – vor dem Fortfahren speichern?</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>Select one waypoint in the list</source>
        <translation>Bitte einen Wegpunkt in der Liste auswählen</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>Select one waypoint to project!</source>
        <translation>Bitte einen Wegpunkt zum Projizieren auswählen!</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoint_manager_dialog.cpp" line="+12"/>
        <source>Set</source>
        <translation>Setzen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Notes...</source>
        <translation>Notizen...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Map here...</source>
        <translation>Karte hier...</translation>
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
        <translation>Import m. Filter</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Export w. filter</source>
        <translation>Export m. Filter</translation>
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
        <location filename="../../waypoints/wpt_notes.h" line="+32"/>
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
        <location filename="../../waypoints/waypoint_import_export.cpp" line="+41"/>
        <location line="+8"/>
        <source>GPS eXchange format (*.gpx)</source>
        <translation>GPS-Exchange-Format (*.gpx)</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>Marevo/Kelvor text format (*.kwp)</source>
        <translation>Marevo/Kelvor-Textformat (*.kwp)</translation>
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
        <location line="+17"/>
        <source>The file did not contain enough data.</source>
        <translation>Die Datei enthielt nicht genug Daten.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>There were no waypoints within the filter area.</source>
        <translation>Im Filterbereich lagen keine Wegpunkte.</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>Select waypoint file to import</source>
        <translation>Wegpunktdatei zum Importieren wählen</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>File format (usr version %1) not supported.</source>
        <translation>Dateiformat (usr-Version %1) wird nicht unterstützt.</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>Wayoint import done.<byte value="xd"/>
One new waypoint found.</source>
        <translation>Wegpunktimport abgeschlossen.<byte value="xd"/>
Ein neuer Wegpunkt gefunden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>No new waypoints were found</source>
        <translation>Es wurden keine neuen Wegpunkte gefunden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Wayoint import done.<byte value="xd"/>
%1 new waypoints found.</source>
        <translation>Wegpunktimport abgeschlossen.<byte value="xd"/>
%1 neue Wegpunkte gefunden.</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Select output format and file name</source>
        <translation>Ausgabeformat und Dateinamen wählen</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>File type not supported.</source>
        <translation>Dateityp wird nicht unterstützt.</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>Waypoint export done</source>
        <translation>Wegpunktexport abgeschlossen</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Marevo Files (*.mvd)</source>
        <translation>Marevo-Dateien (*.mvd)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Select file to use as filter/delimiter</source>
        <translation>Datei als Filter/Begrenzung wählen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Could not open the selected file.</source>
        <translation>Die gewählte Datei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <location filename="../../waypoints/waypoints.cpp" line="+197"/>
        <source>The waypoint file %1 could not be read (%2).
No waypoints are shown, and the file is not changed until the program starts again.</source>
        <translation>Die Wegpunktdatei %1 konnte nicht gelesen werden (%2).
Es werden keine Wegpunkte angezeigt, und die Datei bleibt bis zum nächsten Programmstart unverändert.</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>The waypoint file %1 could not be read at start, so it is not saved over. Changes to the waypoints are not kept.</source>
        <translation>Die Wegpunktdatei %1 konnte beim Start nicht gelesen werden und wird deshalb nicht überschrieben. Änderungen an den Wegpunkten bleiben nicht erhalten.</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>The waypoint file %1 could not be saved (%2).</source>
        <translation>Die Wegpunktdatei %1 konnte nicht gespeichert werden (%2).</translation>
    </message>
    <message>
        <location filename="../../waypoints/wpt_notes.cpp" line="+73"/>
        <source>it could not be read</source>
        <translation>sie konnte nicht gelesen werden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>it is damaged</source>
        <translation>sie ist beschädigt</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>The notes file %1 did not load fully (%2).<byte value="xd"/>
Your note is not saved, so that the other notes in that file are not lost.</source>
        <translation>Die Notizdatei %1 wurde nicht vollständig geladen (%2).<byte value="xd"/>
Die Notiz wird nicht gespeichert, damit die anderen Notizen dieser Datei nicht verloren gehen.</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>Your note could not be saved.<byte value="xd"/>
%1<byte value="xd"/>
The notes file %2 is left as it was.</source>
        <translation>Die Notiz konnte nicht gespeichert werden.<byte value="xd"/>
%1<byte value="xd"/>
Die Notizdatei %2 bleibt unverändert.</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Warning</source>
        <translation>Warnung</translation>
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
</context>
</TS>
