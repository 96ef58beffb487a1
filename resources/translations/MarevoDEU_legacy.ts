<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>uilang</name>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>...connected to NMEA, waiting for position data...</source>
        <translation>...mit NMEA verbunden, warte auf Positionsdaten...</translation>
    </message>
    <message>
        <source>...connected to Ethernet, waiting for position data...</source>
        <translation>...mit Ethernet verbunden, warte auf Positionsdaten...</translation>
    </message>
    <message>
        <source>...connected to NMEA+Ethernet, waiting for position data...</source>
        <translation>...mit NMEA+Ethernet verbunden, warte auf Positionsdaten...</translation>
    </message>
    <message>
        <source>Right click to intialize/view data</source>
        <translation>Rechtsklick zum Initialisieren/Anzeigen von Daten</translation>
    </message>
    <message>
        <source>Click to open a data file for viewing</source>
        <translation>Klicken, um eine Datendatei anzusehen</translation>
    </message>
    <message>
        <source>Click to open the waypoint manager</source>
        <translation>Klicken, um den Wegpunkt-Manager zu öffnen</translation>
    </message>
    <message>
        <source>Click to import recorded tracks or sonar logs</source>
        <translation>Klicken, um aufgezeichnete Tracks oder Sonar-Logs zu importieren</translation>
    </message>
    <message>
        <source>Click to draw FV mosaic</source>
        <translation>Klicken, um ein FV-Mosaik zu zeichnen</translation>
    </message>
    <message>
        <source>Click to connect to live data sources</source>
        <translation>Klicken, um Live-Datenquellen zu verbinden</translation>
    </message>
    <message>
        <source>Click to open the main help</source>
        <translation>Klicken, um die Hilfe zu öffnen</translation>
    </message>
    <message>
        <source>Click to open the getting started guide</source>
        <translation>Klicken, um die Einführung zu öffnen</translation>
    </message>
    <message>
        <source>Off the water</source>
        <translation>An Land</translation>
    </message>
    <message>
        <source>On the water</source>
        <translation>Auf dem Wasser</translation>
    </message>
    <message>
        <source>Help&amp;Info</source>
        <translation>Hilfe&amp;Info</translation>
    </message>
    <message>
        <source>My Data</source>
        <translation>Meine Daten</translation>
    </message>
    <message>
        <source>Comvara Data (Online)</source>
        <translation>Comvara-Daten (Online)</translation>
    </message>
    <message>
        <source>Comvara Data (Offline)</source>
        <translation>Comvara-Daten (Offline)</translation>
    </message>
    <message>
        <source>Comvara Data (Connecting...)</source>
        <translation>Comvara-Daten (Verbinde...)</translation>
    </message>
    <message>
        <source>Click to change data source</source>
        <translation>Klicken, um die Datenquelle zu wechseln</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Navigate</source>
        <translation>&amp;Navigieren</translation>
    </message>
    <message>
        <source>&amp;Window</source>
        <translation>&amp;Fenster</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;Toolbars and Docking Windows</source>
        <translation>&amp;Symbolleisten und andockbare Fenster</translation>
    </message>
    <message>
        <source>&amp;Status Bar</source>
        <translation>&amp;Statusleiste</translation>
    </message>
    <message>
        <source>&amp;Application Look</source>
        <translation>&amp;Erscheinungsbild</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Edit Toolbar</source>
        <translation>Bearbeiten-Symbolleiste</translation>
    </message>
    <message>
        <source>Output</source>
        <translation>Ausgabe</translation>
    </message>
    <message>
        <source>Tab menu</source>
        <translation>Registerkartenmenü</translation>
    </message>
    <message>
        <source>Customize</source>
        <translation>Anpassen</translation>
    </message>
    <message>
        <source>Show text labels</source>
        <translation>Textbeschriftungen anzeigen</translation>
    </message>
    <message>
        <source>Large icons</source>
        <translation>Große Symbole</translation>
    </message>
    <message>
        <source>Find text</source>
        <translation>Text suchen</translation>
    </message>
    <message>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <source>C&amp;lear</source>
        <translation>&amp;Leeren</translation>
    </message>
    <message>
        <source>&amp;Hide</source>
        <translation>&amp;Ausblenden</translation>
    </message>
    <message>
        <source>Copy output</source>
        <translation>Ausgabe kopieren</translation>
    </message>
    <message>
        <source>Clear output</source>
        <translation>Ausgabe leeren</translation>
    </message>
    <message>
        <source>%1 output is being displayed here.</source>
        <translation>Die Ausgabe %1 wird hier angezeigt.</translation>
    </message>
    <message>
        <source>The output is being displayed in rows of a list view</source>
        <translation>Die Ausgabe wird zeilenweise in einer Liste angezeigt,</translation>
    </message>
    <message>
        <source>but you can change the way it is displayed as you wish...</source>
        <translation>aber die Darstellung lässt sich nach Wunsch ändern...</translation>
    </message>
    <message>
        <source>Build</source>
        <translation>Erstellen</translation>
    </message>
    <message>
        <source>Debug</source>
        <translation>Debuggen</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>About Selvang Marevo</source>
        <translation>Info über Selvang Marevo</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Please restart Marevo to change language</source>
        <translation>Bitte starten Sie Marevo neu, um die Sprache zu wechseln</translation>
    </message>
    <message>
        <source>Cannot find the string: '%1'</source>
        <translation>Die Zeichenfolge wurde nicht gefunden: '%1'</translation>
    </message>
    <message>
        <source>Could not find 2D or PV channels in this recording.</source>
        <translation>In dieser Aufzeichnung wurden keine 2D- oder PV-Kanäle gefunden.</translation>
    </message>
    <message>
        <source>The guide opens in the desktop's document viewer.</source>
        <translation>Die Anleitung wird im Dokumentbetrachter des Desktops geöffnet.</translation>
    </message>
    <message>
        <source>No program of this desktop could open the guide. It is the file
%1</source>
        <translation>Kein Programm dieses Desktops konnte die Anleitung öffnen. Sie ist die Datei
%1</translation>
    </message>
    <message>
        <source>This topic is on the web page of Marevo.</source>
        <translation>Dieses Thema steht auf der Webseite von Marevo.</translation>
    </message>
    <message>
        <source>Sonar Lab Tool %1</source>
        <translation>Sonarlabor-Werkzeug %1</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>Quillox Help</source>
        <translation>Quillox-Hilfe</translation>
    </message>
    <message>
        <source>Getting Started</source>
        <translation>Erste Schritte</translation>
    </message>
    <message>
        <source>Operations Guide</source>
        <translation>Bedienungsanleitung</translation>
    </message>
    <message>
        <source>Shortcuts</source>
        <translation>Tastenkürzel</translation>
    </message>
    <message>
        <source>BT Help</source>
        <translation>BT-Hilfe</translation>
    </message>
    <message>
        <source>FV Help</source>
        <translation>FV-Hilfe</translation>
    </message>
    <message>
        <source>Boat Tutorial</source>
        <translation>Boot-Einführung</translation>
    </message>
    <message>
        <source>&amp;New&#x9;Ctrl+N</source>
        <translation>&amp;Neu&#x9;Ctrl+N</translation>
    </message>
    <message>
        <source>&amp;Open...&#x9;Ctrl+O</source>
        <translation>Ö&amp;ffnen...&#x9;Ctrl+O</translation>
    </message>
    <message>
        <source>Open (Edit Only Tab)</source>
        <translation>Öffnen (nur Bearbeiten)</translation>
    </message>
    <message>
        <source>Open (Sonar)</source>
        <translation>Öffnen (Sonar)</translation>
    </message>
    <message>
        <source>&amp;Save&#x9;Ctrl+S</source>
        <translation>&amp;Speichern&#x9;Ctrl+S</translation>
    </message>
    <message>
        <source>Save &amp;As...</source>
        <translation>Speichern &amp;unter...</translation>
    </message>
    <message>
        <source>P&amp;rint Setup...</source>
        <translation>Dr&amp;uckeinrichtung...</translation>
    </message>
    <message>
        <source>&amp;Print...&#x9;Ctrl+P</source>
        <translation>&amp;Drucken...&#x9;Ctrl+P</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;About Marevo...</source>
        <translation>&amp;Info über Marevo...</translation>
    </message>
    <message>
        <source>&amp;Help (F1)&#x9;F1</source>
        <translation>&amp;Hilfe (F1)&#x9;F1</translation>
    </message>
    <message>
        <source>Open Quillox Help</source>
        <translation>Quillox-Hilfe öffnen</translation>
    </message>
    <message>
        <source>&amp;Getting Started</source>
        <translation>&amp;Erste Schritte</translation>
    </message>
    <message>
        <source>S&amp;hortcuts</source>
        <translation>&amp;Tastenkürzel</translation>
    </message>
    <message>
        <source>&amp;Operations Guide</source>
        <translation>&amp;Bedienungsanleitung</translation>
    </message>
    <message>
        <source>&amp;Windows...</source>
        <translation>&amp;Fenster...</translation>
    </message>
    <message>
        <source>&amp;Customize...</source>
        <translation>&amp;Anpassen...</translation>
    </message>
    <message>
        <source>&amp;Tabs</source>
        <translation>&amp;Registerkarten</translation>
    </message>
    <message>
        <source>New Horizontal Tab Group</source>
        <translation>Neue horizontale Registerkartengruppe</translation>
    </message>
    <message>
        <source>New Vertical Tab Group</source>
        <translation>Neue vertikale Registerkartengruppe</translation>
    </message>
    <message>
        <source>Move to Previous Tab Group</source>
        <translation>In vorherige Registerkartengruppe verschieben</translation>
    </message>
    <message>
        <source>Move to Next Tab Group</source>
        <translation>In nächste Registerkartengruppe verschieben</translation>
    </message>
    <message>
        <source>&amp;Forward</source>
        <translation>&amp;Vorwärts</translation>
    </message>
    <message>
        <source>&amp;Back</source>
        <translation>&amp;Zurück</translation>
    </message>
    <message>
        <source>&amp;Search the Web</source>
        <translation>Im &amp;Web suchen</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>Print Pre&amp;view</source>
        <translation>Druck&amp;vorschau</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Suchen:</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Weiter</translation>
    </message>
    <message>
        <source>Mark all</source>
        <translation>Alle markieren</translation>
    </message>
    <message>
        <source>Leave Full Screen</source>
        <translation>Vollbild verlassen</translation>
    </message>
    <message>
        <source>&amp;Undo&#x9;Ctrl+Z</source>
        <translation>&amp;Rückgängig&#x9;Ctrl+Z</translation>
    </message>
    <message>
        <source>&amp;Redo&#x9;Ctrl+Y</source>
        <translation>&amp;Wiederholen&#x9;Ctrl+Y</translation>
    </message>
    <message>
        <source>Import/Convert</source>
        <translation>Importieren/Konvertieren</translation>
    </message>
    <message>
        <source>Delete current data point</source>
        <translation>Aktuellen Datenpunkt löschen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Bottom Type Settings</source>
        <translation>Bodenart-Einstellungen</translation>
    </message>
    <message>
        <source>Auto Save and Default Index</source>
        <translation>Automatisch speichern und Standardindex</translation>
    </message>
    <message>
        <source>Import Settings...</source>
        <translation>Importeinstellungen...</translation>
    </message>
    <message>
        <source>Edit Data</source>
        <translation>Daten bearbeiten</translation>
    </message>
    <message>
        <source>Re-center</source>
        <translation>Neu zentrieren</translation>
    </message>
    <message>
        <source>Find Depth Range</source>
        <translation>Tiefenbereich ermitteln</translation>
    </message>
    <message>
        <source>Background Map</source>
        <translation>Hintergrundkarte</translation>
    </message>
    <message>
        <source>NMEA/COM/Ethernet</source>
        <translation>NMEA/COM/Ethernet</translation>
    </message>
    <message>
        <source>Show NMEA</source>
        <translation>NMEA anzeigen</translation>
    </message>
    <message>
        <source>Demo</source>
        <translation>Demo</translation>
    </message>
    <message>
        <source>Stop Log</source>
        <translation>Aufzeichnung anhalten</translation>
    </message>
    <message>
        <source>Windows &amp;2000</source>
        <translation>Windows &amp;2000</translation>
    </message>
    <message>
        <source>Office &amp;XP</source>
        <translation>Office &amp;XP</translation>
    </message>
    <message>
        <source>&amp;Windows XP</source>
        <translation>&amp;Windows XP</translation>
    </message>
    <message>
        <source>Office 200&amp;3</source>
        <translation>Office 200&amp;3</translation>
    </message>
    <message>
        <source>Visual Studio 200&amp;5</source>
        <translation>Visual Studio 200&amp;5</translation>
    </message>
    <message>
        <source>Visual Studio 200&amp;8</source>
        <translation>Visual Studio 200&amp;8</translation>
    </message>
    <message>
        <source>&amp;Blue Style</source>
        <translation>&amp;Blauer Stil</translation>
    </message>
    <message>
        <source>B&amp;lack Style</source>
        <translation>&amp;Schwarzer Stil</translation>
    </message>
    <message>
        <source>&amp;Silver Style</source>
        <translation>S&amp;ilberner Stil</translation>
    </message>
    <message>
        <source>&amp;Aqua Style</source>
        <translation>&amp;Aqua-Stil</translation>
    </message>
    <message>
        <source>Windows 7</source>
        <translation>Windows 7</translation>
    </message>
    <message>
        <source>Windows</source>
        <translation>Fenster</translation>
    </message>
    <message>
        <source>&amp;Activate</source>
        <translation>&amp;Aktivieren</translation>
    </message>
    <message>
        <source>&amp;Close Window(s)</source>
        <translation>Fenster &amp;schließen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
