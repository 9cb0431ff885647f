/*
 * Shows the autorouting table as list rows and moves them between the gateway, the list and the
 * parameter record. autoLoad fetches and parses the listing, shows it and then copies the rows to
 * the record; autoSave sends the rows as commands. autoSaveFile and autoLoadFile convert between
 * the list and the record's texts. showRow and rowOf mirror each other and must change together,
 * as what the cell texts cannot tell is kept in item data.
 */
#include "pages/routing/autopage.h"

#include "pages/interface/pagehost.h"
#include "params/paramstate.h"
#include "platform/textcodec.h"
#include "texts/labels.h"
#include "widgets/eightbittext.h"
#include "widgets/spinedit.h"

#include <QLineEdit>
#include <QPushButton>

namespace rz
{

namespace
{

const QByteArray kAll = "Autorouting table - All parametres\n";
const QByteArray kRow = "Autorouting table\n";
// Used on two columns: column 3 keeps the service letter, column 0 the listedDial flag.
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

AutoPage::AutoPage(PageHost& host, QWidget* parent)
    : RowTablePage(host, kAutoPage,
                   {"Auto",
                    {{374, "GSM number (CLIP)"}, {375, "Dial"}, {376, "Limit"}, {377, "Autorouting type"}},
                    autoRows},
                   parent)
{
    setObjectName(QStringLiteral("pAuto"));
    // The row texts are the gateway's and the file's.
    holdEightBitText(list(), {0, 1, 2});
    defaultsButton()->hide();
    // During base construction a virtual call does not reach this class's override, so the labels
    // are applied here.
    applyLabels(host_.labels());
}

void AutoPage::applyLabels(const Labels& labels)
{
    RowTablePage::applyLabels(labels);
    // Setting the same rows again writes the type texts in the new language. The types survive
    // because rowOf takes the letter from item data, not from the translated text.
    setRows(rows());
}

void AutoPage::showRow(QTreeWidgetItem& item, const AutoRow& row) const
{
    const QString type =
        row.listedDial ? QStringLiteral("Dial") : uiLabel(host_.labels(), autoTypeLabel(row.letter));
    item.setText(0, toUi(row.clip));
    item.setText(1, toUi(row.number));
    item.setText(2, toUi(row.limit));
    item.setText(3, type);
    // The letter is the row's real type; the text only its label.
    item.setData(3, kRowRole, QVariant::fromValue(QByteArray(1, row.letter)));
    item.setData(0, kRowRole, row.listedDial);
}

AutoRow AutoPage::rowOf(const QTreeWidgetItem& item) const
{
    // An item without a stored letter counts as dialling; the test also keeps letter[0] off an
    // empty array.
    const QByteArray letter = item.data(3, kRowRole).toByteArray();
    return {fromUi(item.text(0)), letter.isEmpty() ? 'A' : letter[0], fromUi(item.text(1)),
            fromUi(item.text(2)), item.data(0, kRowRole).toBool()};
}

void AutoPage::prepareRowDialog(const std::optional<AutoRow>& row)
{
    AutoDialog* dialog = rowDialog();
    if (row) {
        dialog->edGsm()->setText(toUi(row->clip));
        dialog->edDial()->setText(toUi(row->number));
        if (!row->limit.isEmpty())
            dialog->seLimit()->setValue(row->limit.toInt());
        dialog->setService(row->letter);
    } else {
        dialog->edGsm()->clear();
        dialog->edDial()->clear();
        dialog->setService('A');
        dialog->seLimit()->setValue(0);
    }
    // Comes after the fields are set, as formActivate expects. An empty `row` means a new one, so
    // `!row` is the adding flag.
    dialog->formActivate(!row, [this](const AutoRow& changed, bool adding) { storeRow(changed, adding); });
}

bool AutoPage::autoLoad()
{
    const std::optional<QByteArray> listing = pagedListing("AT&A\r");
    if (!listing || !showListed(parseAutoListing(*listing), kAll))
        return false;
    // A failed read returns before this, so the record is not overwritten from the list.
    autoSaveFile();
    return true;
}

bool AutoPage::autoSave()
{
    // A value that would break the command is not sent at all.
    return saveRowsAs('A', autoRowFitsCommand, autoRowCommand, kRow);
}

void AutoPage::autoSaveFile()
{
    QList<QByteArray>& table = host_.params().parametres.autorouting.rows;
    table.clear();
    // The record text has no place for listedDial: a row shown as plain "Dial" gets the language's
    // own dial label after autoLoadFile.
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
