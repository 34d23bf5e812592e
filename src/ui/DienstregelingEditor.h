#pragma once
// The timetable editor's seven modal windows: "Dienstregeling bewerken" and the windows it opens
// ("Materieel laden", "Treinnummer", "Kopiëren en herhalen", "Dienstregeling van trein bewerken",
// "Dienstregelingpunt bewerken", "Verschijn-item bewerken"). Thin views over the editor's logic
// (editor/): every field and click goes to a `…Venster`, which changes the core's timetable in
// place; message boxes go through the Gebruiker port. Each window's object name is its form name
// ("xolssDienstregForm", ...) and its fields carry the names the logic documents.

class QWidget;

namespace xolvan {

class Gebruiker;
class TpCore;

// Shows the main editor window modally on the core's timetable; returns when it has closed.
void ShowDienstregelingEditor(QWidget* parent, TpCore& core, Gebruiker& gebruiker);

}  // namespace xolvan
