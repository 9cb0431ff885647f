#pragma once

#include "pages/interface/configpage.h"
#include "pages/routing/autorows.h"

#include <QList>
#include <functional>

class QTreeWidget;

namespace rz
{

class AutoDialog;

// The autorouting table page (pAuto): the rows of the list view are the
// page's working data; each row names a calling number and the service the
// gateway gives a call from it.
class AutoPage : public ConfigPage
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
    void applyLabels(const Tlabels& labels) override;
    // The page has no Defaults button; the whole-configuration Defaults
    // empties the list.
    void defaultsClick() override;

    QList<AutoRow> rows() const;
    void setRows(const QList<AutoRow>& rows);
    AutoDialog* rowDialog() const { return fAuto_; }

    void sbAutoNewClick();
    void sbAutoEditClick();
    void sbAutoRemoveClick();
    void sbAutoRemoveAllClick();
    // Asked between the pages of the listing: true stops it.
    void setCancelCheck(std::function<bool()> cancelled) { cancelled_ = std::move(cancelled); }

  private:
    void storeRow(const AutoRow& row, bool adding);
    void showRow(int index, const AutoRow& row);

    QTreeWidget* lvAuto_;
    AutoDialog* fAuto_;
    std::function<bool()> cancelled_;
};

} // namespace rz
