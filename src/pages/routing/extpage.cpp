#include "pages/routing/extpage.h"

#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "pages/routing/extdialog.h"
#include "pages/routing/routinglabels.h"
#include "pages/routing/rowchecks.h"
#include "pages/routing/tablelisting.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "texts/labels.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace rz
{

namespace
{

const QByteArray kAll = "Mobility extension - All parametres\n";
const QByteArray kRow = "Mobility extension\n";
constexpr int kPasswordRole = Qt::UserRole;

} // namespace

// No topic leads here; the page is shown by its own menu road.
const PageDescription kExtPage{.topic = 0,
                               .labelStep = 18,
                               .dirtyIndex = DirtyExtensions,
                               .mask = MaskExtensions,
                               .buttonPrefix = "Ext",
                               .sectionLine = kAll,
                               .order = pageorder::extensions,
                               .fileFailureCaptionError = true};

ExtPage::ExtPage(PageHost& host, QWidget* parent) : ConfigPage(host, kExtPage, parent)
{
    setObjectName(QStringLiteral("pExt"));
    lvExt_ = new QTreeWidget(this);
    lvExt_->setObjectName(QStringLiteral("lvExt"));
    lvExt_->setColumnCount(7);
    lvExt_->setRootIsDecorated(false);
    lvExt_->setSelectionBehavior(QAbstractItemView::SelectRows);
    fExt_ = new ExtDialog(host_, this);
    QBoxLayout* row = rowButtons(this, "Ext",
                                 {[this] { sbExtNewClick(); }, [this] { sbExtEditClick(); },
                                  [this] { sbExtRemoveClick(); }, [this] { sbExtRemoveAllClick(); }});
    openRowsOnDoubleClick(lvExt_, [this] { sbExtEditClick(); });
    // The page has no Defaults.
    defaultsButton()->hide();
    auto* page = new QVBoxLayout(this);
    page->addWidget(lvExt_, 1);
    page->addLayout(row);
    page->addWidget(buttonRow());
    applyLabels(host_.labels());
}

void ExtPage::applyLabels(const Tlabels& labels)
{
    ConfigPage::applyLabels(labels);
    const QList<ExtRow> kept = rows();
    lvExt_->setHeaderLabels({uiLabel(labels, 450, QStringLiteral("Name")),
                             uiLabel(labels, 451, QStringLiteral("User")),
                             uiLabel(labels, 452, QStringLiteral("Heslo")),
                             uiLabel(labels, 379, QStringLiteral("CLIP (GSM number)")),
                             uiLabel(labels, 380, QStringLiteral("Follow me function")),
                             uiLabel(labels, 381, QStringLiteral("SMS at no answer function")),
                             uiLabel(labels, 453, QStringLiteral("Registered"))});
    applyRowButtonLabels(this, "Ext", labels);
    fExt_->applyLabels(labels);
    // The on/off texts follow the language.
    setRows(kept);
}

QList<ExtRow> ExtPage::rows() const
{
    QList<ExtRow> result;
    for (int i = 0; i < lvExt_->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvExt_->topLevelItem(i);
        result.append({fromUi(item->text(0)), fromUi(item->text(1)),
                       item->data(2, kPasswordRole).toByteArray(), fromUi(item->text(3)),
                       item->data(4, kPasswordRole).toBool(), item->data(5, kPasswordRole).toBool(),
                       item->data(6, kPasswordRole).toBool()});
    }
    return result;
}

void ExtPage::setRows(const QList<ExtRow>& rows)
{
    const Tlabels& labels = host_.labels();
    const QString on = uiLabel(labels, 404, QStringLiteral("On"));
    const QString off = uiLabel(labels, 405, QStringLiteral("Off"));
    lvExt_->clear();
    for (const ExtRow& row : rows) {
        auto* item = new QTreeWidgetItem(
            {toUi(row.name), toUi(row.user), QString(row.password.size(), QLatin1Char('*')), toUi(row.clip),
             row.follow ? on : off, row.sms ? on : off,
             row.registered ? uiLabel(labels, 453, QStringLiteral("Registered"))
                            : uiLabel(labels, 454, QStringLiteral("Unregistered"))});
        // The flags and the password are kept beside the shown texts.
        item->setData(2, kPasswordRole, row.password);
        item->setData(4, kPasswordRole, row.follow);
        item->setData(5, kPasswordRole, row.sms);
        item->setData(6, kPasswordRole, row.registered);
        lvExt_->addTopLevelItem(item);
    }
}

void ExtPage::defaultsClick()
{
    lvExt_->clear();
}

void ExtPage::openDialog(const ExtRow& row)
{
    fExt_->edName()->setText(toUi(row.name));
    fExt_->edUser()->setText(toUi(row.user));
    fExt_->edPass()->setText(toUi(row.password));
    fExt_->edGsm()->setText(toUi(row.clip));
    fExt_->cbFollow()->setChecked(row.follow);
    fExt_->cbSms()->setChecked(row.sms);
    fExt_->formActivate([this](const ExtRow& changed, bool adding) { storeRow(changed, adding); });
    host_.execDialog(*fExt_);
}

void ExtPage::sbExtNewClick()
{
    if (lvExt_->topLevelItemCount() >= extRows) {
        refuseRow(host_, routinglabel::TableFull);
        return;
    }
    openDialog({});
}

void ExtPage::sbExtEditClick()
{
    QTreeWidgetItem* item = lvExt_->currentItem();
    if (item == nullptr || !item->isSelected())
        return;
    openDialog(rows().value(lvExt_->indexOfTopLevelItem(item)));
}

// A new row shows unregistered; a changed row keeps its registration.
void ExtPage::storeRow(const ExtRow& row, bool adding)
{
    QList<ExtRow> table = rows();
    QTreeWidgetItem* item = lvExt_->currentItem();
    const int selected = item ? lvExt_->indexOfTopLevelItem(item) : -1;
    if (adding || selected < 0) {
        table.append(row);
    } else {
        ExtRow changed = row;
        changed.registered = table[selected].registered;
        table[selected] = changed;
    }
    setRows(table);
    if (selected >= 0 && selected < lvExt_->topLevelItemCount())
        lvExt_->setCurrentItem(lvExt_->topLevelItem(selected));
    markDirty();
}

void ExtPage::sbExtRemoveClick()
{
    if (removeSelectedRow(lvExt_))
        markDirty();
}

void ExtPage::emptyRows()
{
    lvExt_->clear();
}

void ExtPage::sbExtRemoveAllClick()
{
    lvExt_->clear();
    markDirty();
}

bool ExtPage::extLoad()
{
    PageExchange exchange(host_);
    if (!exchange.listing("AT&M\r\n", kAll))
        return false;
    const std::optional<QList<ExtRow>> listed = parseExtListing(exchange.answer());
    if (!listed) {
        exchange.appendError(kAll);
        return false;
    }
    setRows(*listed);
    extRowsLoaded_ = int(listed->size());
    return true;
}

bool ExtPage::extSave()
{
    const QList<ExtRow> table = rows();
    PageExchange exchange(host_);
    bool result = true;
    const int count = qMax(int(table.size()), extRowsLoaded_);
    for (int r = 0; r < count; ++r) {
        if (r < table.size() && !extRowFitsCommand(table[r])) {
            exchange.appendError(kRow);
            result = false;
            continue;
        }
        // The password is masked in the LOG and on the progress line.
        result =
            exchange.inlineCommand(r < table.size() ? extRowCommand(r, table[r]) : extClearCommand(r), kRow);
    }
    return result;
}

void ExtPage::extSaveFile()
{
    QList<QByteArray>& record = host_.params().parametres.extensions.rows;
    record.clear();
    for (const ExtRow& row : rows())
        record.append(extRecordText(row));
}

void ExtPage::extLoadFile()
{
    QList<ExtRow> table;
    for (const QByteArray& text : host_.params().parametres.extensions.rows)
        table.append(extRowOfRecord(text));
    setRows(table);
    extRowsLoaded_ = int(table.size());
}

} // namespace rz
