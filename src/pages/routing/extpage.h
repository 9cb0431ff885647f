#pragma once

#include "pages/routing/extdialog.h"
#include "pages/routing/extrows.h"
#include "pages/routing/tablepage.h"

namespace rz
{

// The Mobility extension page (pExt): the list view's rows are the working
// table; the passwords show masked and are kept beside the shown text. The
// table is loaded from and saved to the gateway only by this page.
class ExtPage : public RowTablePage<ExtRow, ExtDialog>
{
    Q_OBJECT
  public:
    explicit ExtPage(PageHost& host, QWidget* parent = nullptr);

    bool extLoad();
    bool extSave();
    void extSaveFile();
    void extLoadFile();

    bool pageLoad() override { return extLoad(); }
    bool pageSave() override { return extSave(); }
    void pageSaveFile() override { extSaveFile(); }
    void pageLoadFile() override { extLoadFile(); }
    // The on/off texts follow the language.
    void applyLabels(const Labels& labels) override;
    // The whole-configuration Defaults empties the list (TablePage's).

    int rowsLoaded() const { return extRowsLoaded_; }

  private:
    void showRow(QTreeWidgetItem& item, const ExtRow& row) const override;
    ExtRow rowOf(const QTreeWidgetItem& item) const override;
    void prepareRowDialog(const std::optional<ExtRow>& row) override;
    void storeExtRow(const ExtRow& row, bool adding);

    int extRowsLoaded_ = 0;
};

} // namespace rz
