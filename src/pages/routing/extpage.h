#pragma once

#include "pages/interface/configpage.h"
#include "pages/routing/extrows.h"

#include <QList>

class QTreeWidget;

namespace rz
{

class ExtDialog;

// The Mobility extension page (pExt): the list view's rows are the working
// table; the passwords show masked and are kept beside the shown text. The
// table is loaded from and saved to the gateway only by this page.
class ExtPage : public ConfigPage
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
    void applyLabels(const Tlabels& labels) override;
    // The whole-configuration Defaults empties the list.
    void defaultsClick() override;

    QList<ExtRow> rows() const;
    void setRows(const QList<ExtRow>& rows);
    int rowsLoaded() const { return extRowsLoaded_; }
    ExtDialog* rowDialog() const { return fExt_; }

    void sbExtNewClick();
    void sbExtEditClick();
    void sbExtRemoveClick();
    void sbExtRemoveAllClick();

  private:
    void storeRow(const ExtRow& row, bool adding);
    void openDialog(const ExtRow& row);

    QTreeWidget* lvExt_;
    ExtDialog* fExt_;
    int extRowsLoaded_ = 0;
};

} // namespace rz
