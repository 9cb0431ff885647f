#include "pages/routing/autopage.h"

#include "link/link.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "pages/routing/autodialog.h"
#include "pages/routing/pagedlisting.h"
#include "pages/routing/routinglabels.h"
#include "pages/routing/rowchecks.h"
#include "pages/routing/tablelisting.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/spinedit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rz
{

namespace
{

const QByteArray kAll = "Autorouting table - All parametres\n";
const QByteArray kRow = "Autorouting table\n";
constexpr int kRowRole = Qt::UserRole;

} // namespace

const PageDescription kAutoPage{.topic = 38,
                                .labelStep = 18,
                                .dirtyIndex = DirtyAutorouting,
                                .mask = MaskAutorouting,
                                .buttonPrefix = "Auto",
                                .sectionLine = kAll,
                                .order = pageorder::autorouting,
                                .fileFailureCaptionError = true};

AutoPage::AutoPage(PageHost& host, QWidget* parent) : ConfigPage(host, kAutoPage, parent)
{
    setObjectName(QStringLiteral("pAuto"));
    lvAuto_ = new QTreeWidget(this);
    lvAuto_->setObjectName(QStringLiteral("lvAuto"));
    lvAuto_->setColumnCount(4);
    lvAuto_->setRootIsDecorated(false);
    lvAuto_->setSelectionBehavior(QAbstractItemView::SelectRows);
    fAuto_ = new AutoDialog(host_, this);
    QBoxLayout* row = rowButtons(this, "Auto",
                                 {[this] { sbAutoNewClick(); }, [this] { sbAutoEditClick(); },
                                  [this] { sbAutoRemoveClick(); }, [this] { sbAutoRemoveAllClick(); }});
    openRowsOnDoubleClick(lvAuto_, [this] { sbAutoEditClick(); });
    defaultsButton()->hide();
    auto* page = new QVBoxLayout(this);
    page->addWidget(lvAuto_, 1);
    page->addLayout(row);
    page->addWidget(buttonRow());
    applyLabels(host_.labels());
}

void AutoPage::applyLabels(const Tlabels& labels)
{
    ConfigPage::applyLabels(labels);
    applyRowButtonLabels(this, "Auto", labels);
    lvAuto_->setHeaderLabels({uiLabel(labels, 374, QStringLiteral("GSM number (CLIP)")),
                              uiLabel(labels, 375, QStringLiteral("Dial")),
                              uiLabel(labels, 376, QStringLiteral("Limit")),
                              uiLabel(labels, 377, QStringLiteral("Autorouting type"))});
    fAuto_->applyLabels(labels);
    // The type texts follow the language.
    setRows(rows());
}

void AutoPage::defaultsClick()
{
    lvAuto_->clear();
}

void AutoPage::showRow(int index, const AutoRow& row)
{
    QTreeWidgetItem* item = lvAuto_->topLevelItem(index);
    if (item == nullptr) {
        item = new QTreeWidgetItem;
        lvAuto_->addTopLevelItem(item);
    }
    const QString type =
        row.listedDial ? QStringLiteral("Dial") : uiLabel(host_.labels(), autoTypeLabel(row.letter));
    item->setText(0, toUi(row.clip));
    item->setText(1, toUi(row.number));
    item->setText(2, toUi(row.limit));
    item->setText(3, type);
    // The letter is the row's real type; the text only its label.
    item->setData(3, kRowRole, QVariant::fromValue(QByteArray(1, row.letter)));
    item->setData(0, kRowRole, row.listedDial);
}

QList<AutoRow> AutoPage::rows() const
{
    QList<AutoRow> result;
    for (int i = 0; i < lvAuto_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvAuto_->topLevelItem(i);
        const QByteArray letter = item->data(3, kRowRole).toByteArray();
        result.append({fromUi(item->text(0)), letter.isEmpty() ? 'A' : letter[0], fromUi(item->text(1)),
                       fromUi(item->text(2)), item->data(0, kRowRole).toBool()});
    }
    return result;
}

void AutoPage::setRows(const QList<AutoRow>& rows)
{
    lvAuto_->clear();
    for (int i = 0; i < rows.size(); ++i)
        showRow(i, rows[i]);
}

void AutoPage::storeRow(const AutoRow& row, bool adding)
{
    QTreeWidgetItem* selected = lvAuto_->currentItem();
    if (adding || selected == nullptr)
        showRow(lvAuto_->topLevelItemCount(), row);
    else
        showRow(lvAuto_->indexOfTopLevelItem(selected), row);
    markDirty();
}

void AutoPage::sbAutoNewClick()
{
    if (lvAuto_->topLevelItemCount() >= autoRows) {
        refuseRow(host_, routinglabel::TableFull);
        return;
    }
    fAuto_->edGsm()->clear();
    fAuto_->edDial()->clear();
    fAuto_->setService('A');
    fAuto_->seLimit()->setValue(0);
    fAuto_->formActivate(true, [this](const AutoRow& row, bool adding) { storeRow(row, adding); });
    host_.execDialog(*fAuto_);
}

void AutoPage::sbAutoEditClick()
{
    QTreeWidgetItem* item = lvAuto_->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    const AutoRow row = rows().value(lvAuto_->indexOfTopLevelItem(item));
    fAuto_->edGsm()->setText(toUi(row.clip));
    fAuto_->edDial()->setText(toUi(row.number));
    if (!row.limit.isEmpty())
        fAuto_->seLimit()->setValue(row.limit.toInt());
    fAuto_->setService(row.letter);
    fAuto_->formActivate(false, [this](const AutoRow& changed, bool adding) { storeRow(changed, adding); });
    host_.execDialog(*fAuto_);
}

void AutoPage::sbAutoRemoveClick()
{
    if (removeSelectedRow(lvAuto_))
        markDirty();
}

void AutoPage::sbAutoRemoveAllClick()
{
    lvAuto_->clear();
    markDirty();
}

bool AutoPage::autoLoad()
{
    PageExchange exchange(host_);
    const PagedListing listing = readPagedListing(host_, "AT&A\r", {}, cancelled_);
    if (!listing.complete()) {
        exchange.appendError(kAll);
        return false;
    }
    const std::optional<QList<AutoRow>> parsed = parseAutoListing(listing.text);
    if (!parsed) {
        exchange.appendError(kAll);
        return false;
    }
    setRows(*parsed);
    autoSaveFile();
    return true;
}

bool AutoPage::autoSave()
{
    const QList<AutoRow> table = rows();
    // A value that would break the command is not sent at all.
    return saveTableRows(
        host_, 'A', int(table.size()), autoRows,
        [&table](int i) { return autoRowFitsCommand(table[i]) ? autoRowCommand(i, table[i]) : QByteArray(); },
        kRow);
}

void AutoPage::autoSaveFile()
{
    QList<QByteArray>& table = host_.params().parametres.autorouting.rows;
    table.clear();
    for (const AutoRow& row : rows())
        table.append(autoRecordText(row));
}

void AutoPage::autoLoadFile()
{
    QList<AutoRow> table;
    for (const QByteArray& text : host_.params().parametres.autorouting.rows)
        table.append(autoRowOfRecord(text));
    setRows(table);
}

} // namespace rz
