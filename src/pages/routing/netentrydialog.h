#pragma once

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace rz
{

class PageHost;
class Labels;

// What the entry dialog edits: a list box of the Network lists page, the
// list behind it, the selected entry and the page's changed flag.
struct NetEntryTarget {
    QListWidget* box = nullptr;
    QList<QByteArray>* entries = nullptr;
    std::function<void()> markChanged;
};

// The network-list entry dialog (fNet): one entry of a replaced-prefix
// table (mode 1), of a prefix table (mode 2) or of the PRI 1 to PRI 2
// prefix changes (mode 3). On OK it checks the table's limits and writes
// the entry straight into the page's list box and list.
class NetEntryDialog : public QDialog
{
    Q_OBJECT
  public:
    enum Mode { Replaced = 1, Prefix = 2, PriChange = 3 };

    NetEntryDialog(PageHost& host, QWidget* parent = nullptr);

    // Sets up an add (editing = false) or an edit of the selected entry.
    void prepare(Mode mode, bool editing, NetEntryTarget target, const QByteArray& first,
                 const QByteArray& second);
    void applyLabels(const Labels& labels);

    void sbOkClick();
    QLineEdit* first() const { return firstEdit_; }
    QLineEdit* second() const { return secondEdit_; }
    QPushButton* okButton() const { return sbOk_; }

  private:
    void ed1Change();
    bool secondIsReplacement() const { return mode_ != Prefix; }
    bool refuse(int label);
    void acceptReplaced(const QByteArray& entry, int selected);
    void acceptPrefix(const QByteArray& entry, int selected);
    void acceptPriChange(const QByteArray& entry, int selected);
    bool boxHolds(const QByteArray& entry) const;
    void setBoxItem(int row, const QByteArray& entry);
    void putEntry(const QByteArray& entry, int selected);

    PageHost& host_;
    Mode mode_ = Replaced;
    bool editing_ = false;
    NetEntryTarget target_;
    QLabel* firstLabel_;
    QLabel* secondLabel_;
    QLabel* lbHelp_;
    QLineEdit* firstEdit_;
    QLineEdit* secondEdit_;
    QPushButton* sbOk_;
    QPushButton* sbCancel_;
};

} // namespace rz
