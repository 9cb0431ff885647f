#pragma once

#include "pages/interface/configpage.h"

#include <QList>

class QLineEdit;
class QListWidget;
class QTabBar;

namespace rz
{

class NetEntryDialog;
class PageExchange;
class SpinEdit;

// The Network lists page (pNet): the eight network lists of the working
// copy networkWork (prefixes, replaced prefixes, network ID, default number
// of digits) and the record's prefix changes for calls from PRI 1 to PRI 2,
// edited in place. Entries are added and edited in the entry dialog.
class NetworkPage : public ConfigPage
{
    Q_OBJECT
  public:
    explicit NetworkPage(PageHost& host, QWidget* parent = nullptr);

    bool networkLoad();
    bool networkSave();
    void netSaveFile();
    void netLoadFile();
    void tcNetChange();

    bool pageLoad() override { return networkLoad(); }
    bool pageSave() override { return networkSave(); }
    void pageSaveFile() override { netSaveFile(); }
    void pageLoadFile() override
    {
        netLoadFile();
        tcNetChange();
    }
    void applyLabels(const Labels& labels) override;
    QList<QByteArray> unsendableValues() const override;

    NetEntryDialog* entryDialog() const { return entryDialog_; }

    // The three tables of the page.
    enum class Table { Replaced, Prefixes, Pri };
    void addClick(Table table);
    void editClick(Table table);
    void removeClick(Table table);
    void removeAllClick(Table table);

  private:
    void layOut();
    QWidget* tableBox(const char* boxName, const char* listName, const QByteArray& buttons, Table table);
    int shownList() const;
    QListWidget* box(Table table) const;
    QList<QByteArray>& entries(Table table);
    void fillBox(QListWidget* box, const QList<QByteArray>& entries, int count);
    void readPriPrefixes(bool received, const QByteArray& answer);
    void readList(int n, const QByteArray& answer, bool& result);
    void savePriPrefixes(PageExchange& exchange, bool& result);
    bool sendGroup(PageExchange& exchange, const QByteArray& command, const QByteArray& errorLine);

    NetEntryDialog* entryDialog_;
    QTabBar* tcNet_;
    QListWidget* lbNetRep_;
    QListWidget* lbNetPref_;
    QListWidget* lbNetPri_;
    QLineEdit* edNetNetid_;
    SpinEdit* seNetDefault_;
};

} // namespace rz
