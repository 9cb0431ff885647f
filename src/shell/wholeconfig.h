#pragma once

#include <QByteArray>

namespace rz
{

class Radozir;

// The commands that move the whole configuration at once: gateway to pages,
// pages to gateway, pages to the current or a new parameter file, a
// parameter file or the defaults to the pages. They take every page of the
// registry in the command's order and report once at the end.
class WholeConfiguration
{
  public:
    explicit WholeConfiguration(Radozir& program);

    // Wires the tool buttons and menu items of the main window.
    void install();

    void loadFromGate();  // tbLoadGate
    void saveToGate();    // tbSaveGate
    void saveToFile();    // tbSave
    void saveAs();        // mSaveAs
    void openFile();      // tbLoad
    void loadOtherwise(); // mLoadO
    void loadDefaults();  // mDefault

  private:
    // The load progress window around a gateway run.
    void beginRun(int captionLabel, const QByteArray& fallback);
    void endRun();
    void advance(int step);
    void report(int okLabel, int problemsLabel, const QByteArray& tail);
    // Every page filled from the record, the tabs following their pages.
    void fillPagesFromRecord();
    bool writeRecord(const QString& file);

    Radozir& program_;
};

} // namespace rz
