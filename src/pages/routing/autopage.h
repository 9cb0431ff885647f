#pragma once

#include "pages/routing/autodialog.h"
#include "pages/routing/autorows.h"
#include "pages/routing/tablepage.h"

namespace rz
{

// The autorouting table page (pAuto): the rows of the list view are the
// page's working data; each row names a calling number and the service the
// gateway gives a call from it.
class AutoPage : public RowTablePage<AutoRow, AutoDialog>
{
    Q_OBJECT
  public:
    explicit AutoPage(PageHost& host, QWidget* parent = nullptr);

    bool autoLoad();
    bool autoSave();
    void autoSaveFile();
    void autoLoadFile();

    bool pageLoad() override { return autoLoad(); }
    bool pageSave() override { return autoSave(); }
    void pageSaveFile() override { autoSaveFile(); }
    void pageLoadFile() override { autoLoadFile(); }
    // The type texts follow the language.
    void applyLabels(const Labels& labels) override;
    // The page has no Defaults button; the whole-configuration Defaults
    // empties the list (TablePage's).

  private:
    void showRow(QTreeWidgetItem& item, const AutoRow& row) const override;
    AutoRow rowOf(const QTreeWidgetItem& item) const override;
    void prepareRowDialog(const std::optional<AutoRow>& row) override;
};

} // namespace rz
