/*
 * Shows two combos per GSM module, one for the outgoing and one for the incoming group, and moves
 * the choices between the page, the gateway and the parameter record. A load asks the gateway for
 * the two listings, sets the combos from their digits and then copies the page into the record; a
 * save builds one command per direction from the combos. The gateway's kind decides how many
 * modules are shown and read, and is passed on when the commands are built. The outgoing listing
 * can come from a cache shared with another page, which this page empties.
 */
#include "pages/gsm/grouppage.h"

#include "link/parsers.h"
#include "pages/interface/pageexchange.h"
#include "pages/interface/pagehost.h"
#include "params/groupdigits.h"
#include "params/paramstate.h"
#include "texts/labels.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace rz
{

namespace
{

const QByteArray kOutgoing = "Groups assignment - Outgoing groups\n";
const QByteArray kIncoming = "Groups assignment - Incoming groups\n";
const QByteArray kOutgoingModule = "Groups assignment -  outgoing group ";
const QByteArray kIncomingModule = "Groups assignment -  Ingoing group ";
constexpr int kModuleLabel = 312;
constexpr int kGroupLabel = 313;
constexpr int kRowsPerColumn = 16;

// Gives each item the same plain caption; applyLabels writes the group number in front of it.
QList<Caption> groupItems(int groups)
{
    QList<Caption> items;
    for (int i = 0; i < groups; ++i)
        items.append({kGroupLabel, QStringLiteral("group"), {}});
    return items;
}

QList<Field> groupFields()
{
    QList<Field> fields;
    for (int m = 0; m < groupModules; ++m) {
        // Only the outgoing combo carries a caption, since both combos of a module share one row
        // and its label. The copies rule ties each combo to its module's element in the record.
        fields.append(Field::combo(indexed("cbGroupOut", m), groupItems(outgoingGroups))
                          .caption(indexed("lbGroupModule", m), kModuleLabel, QStringLiteral("module"))
                          .copies(recordArray(&Parametres::outgoingAssignment, m)));
        fields.append(Field::combo(indexed("cbGroupIn", m), groupItems(incomingGroups))
                          .copies(recordArray(&Parametres::incomingAssignment, m)));
    }
    return fields;
}

// Item indices count from 0 while the groups are shown from 1, so index 0 stands for group 1; a
// combo without a selection gives -1.
GroupItems itemsOf(const std::array<QComboBox*, groupModules>& combos)
{
    GroupItems items;
    for (int m = 0; m < groupModules; ++m)
        items[m] = combos[m]->currentIndex();
    return items;
}

// Modules from the given count upwards keep the choice they have, so a load from a smaller gateway
// leaves the other rows alone.
void choose(const std::array<QComboBox*, groupModules>& combos, const GroupItems& items, int modules)
{
    for (int m = 0; m < modules && m < groupModules; ++m)
        combos[m]->setCurrentIndex(items[m]);
}

} // namespace

const PageDescription kGroupPage{.topic = 33,
                                 .labelStep = 15,
                                 .dirtyIndex = DirtyGroups,
                                 .mask = MaskGroups,
                                 .buttonPrefix = "Group",
                                 .sectionLine = "Groups assignment - All parametres\n",
                                 .order = pageorder::groups};

// The fields have to be added before layOut builds and fetches them, and the labels come last
// because they are written into the finished widgets. The cache stays a reference, so its owner
// has to outlive the use made of it in groupLoad.
GroupPage::GroupPage(PageHost& host, QByteArray& answerCacheV0, QWidget* parent)
    : ConfigPage(host, kGroupPage, parent), answerCacheV0_(answerCacheV0)
{
    setObjectName(QStringLiteral("pGroup"));
    fields().add(groupFields());
    layOut();
    applyLabels(host_.labels());
}

void GroupPage::layOut()
{
    auto* content = new QWidget;
    gbGroup_ = new QGroupBox(content);
    gbGroup_->setObjectName(QStringLiteral("gbGroup"));
    fields().build(gbGroup_);
    auto* columns = new QHBoxLayout(gbGroup_);
    auto label = [this](const QString& name) {
        auto* l = new QLabel(gbGroup_);
        l->setObjectName(name);
        return l;
    };
    auto bevel = [this](const char* name) {
        auto* line = new QFrame(gbGroup_);
        line->setObjectName(QString::fromLatin1(name));
        line->setFrameShape(QFrame::HLine);
        return line;
    };
    lbGroupModuleHeader_ = label(QStringLiteral("lbGroupModule"));
    lbGroupOut_ = label(QStringLiteral("lbGroupOut"));
    lbGroupIn_ = label(QStringLiteral("lbGroupIn"));
    rightModuleHeader_ = label(QStringLiteral("Label96"));
    rightOutHeader_ = label(QStringLiteral("Label97"));
    rightInHeader_ = label(QStringLiteral("Label98"));
    // The right column's headers keep the texts of the form in every language.
    rightModuleHeader_->setText(QStringLiteral("Module : "));
    rightOutHeader_->setText(QStringLiteral("Outgoing : "));
    rightInHeader_->setText(QStringLiteral("Incoming : "));
    QFrame* bevel2 = bevel("Bevel2");
    rightHeaderLine_ = bevel("Bevel16");
    const struct {
        QLabel* module;
        QLabel* out;
        QLabel* in;
        QFrame* line;
    } headers[] = {{lbGroupModuleHeader_, lbGroupOut_, lbGroupIn_, bevel2},
                   {rightModuleHeader_, rightOutHeader_, rightInHeader_, rightHeaderLine_}};
    for (int column = 0; column < 2; ++column) {
        auto* grid = new QGridLayout;
        grid->addWidget(headers[column].module, 0, 0);
        grid->addWidget(headers[column].out, 0, 1);
        grid->addWidget(headers[column].in, 0, 2);
        grid->addWidget(headers[column].line, 1, 0, 1, 3);
        for (int row = 0; row < kRowsPerColumn; ++row) {
            // The left column holds modules 0 to 15 and the right one 16 to 31: column 1, row 3 is
            // module 19. Grid rows 0 and 1 are taken by the header and the line, hence row + 2.
            const int m = column * kRowsPerColumn + row;
            lbGroupModule_[m] = fields().captionLabel(indexed("cbGroupOut", m));
            cbGroupOut_[m] = fields().get<QComboBox>(indexed("cbGroupOut", m));
            cbGroupIn_[m] = fields().get<QComboBox>(indexed("cbGroupIn", m));
            grid->addWidget(lbGroupModule_[m], row + 2, 0);
            grid->addWidget(cbGroupOut_[m], row + 2, 1);
            grid->addWidget(cbGroupIn_[m], row + 2, 2);
        }
        grid->setRowStretch(kRowsPerColumn + 2, 1);
        columns->addLayout(grid);
    }
    auto* holder = new QVBoxLayout(content);
    holder->addWidget(gbGroup_);
    holder->addStretch(1);
    placeScrolled(content);
}

PageEntry GroupPage::enterPage()
{
    showRowsOfKind(host_.gatewayType());
    return PageEntry::Show;
}

void GroupPage::showRowsOfKind(int gatewayType)
{
    const int rows = groupRowsOfKind(gatewayType);
    for (int m = 0; m < groupModules; ++m) {
        for (QWidget* control : {static_cast<QWidget*>(lbGroupModule_[m]),
                                 static_cast<QWidget*>(cbGroupOut_[m]), static_cast<QWidget*>(cbGroupIn_[m])})
            control->setVisible(m < rows);
    }
    // With 16 rows or fewer the right column is empty, so its headers go too.
    const bool rightColumn = rows > kRowsPerColumn;
    for (QWidget* header : {static_cast<QWidget*>(rightModuleHeader_), static_cast<QWidget*>(rightOutHeader_),
                            static_cast<QWidget*>(rightInHeader_), static_cast<QWidget*>(rightHeaderLine_)})
        header->setVisible(rightColumn);
}

// Reads both directions and returns true only when both were read. A failed outgoing listing does
// not stop the incoming one, and the record then receives the outgoing combos as they stood. A
// failed incoming listing returns before groupsSaveFile, so the record keeps its former values.
bool GroupPage::groupLoad()
{
    PageExchange exchange(host_);
    const int kind = host_.gatewayType();
    const int modules = groupModulesReadOfKind(kind);
    QByteArray& errors = host_.params().sectionErrors;

    // The whole-configuration load has listed "AT&V0" with the Basic GSM page
    // already.
    QByteArray listed;
    bool outgoingRead = true;
    if (!answerCacheV0_.isEmpty() && host_.loadProgressShown())
        listed = answerCacheV0_;
    else if (exchange.listing("AT&V0\r\n", kOutgoing))
        listed = exchange.answer();
    else
        outgoingRead = false;
    // Emptied whichever branch was taken, so one answer serves a single load at most.
    answerCacheV0_.clear();
    if (outgoingRead) {
        // The items start from the current choices, so a module whose digit is not taken over
        // keeps its group.
        GroupItems items = itemsOf(cbGroupOut_);
        readGroupDigits(valueAfterKey("G00=", listed), modules, outgoingGroups, kOutgoingModule, items,
                        errors);
        choose(cbGroupOut_, items, modules);
    }

    if (!exchange.listing("AT&V9\r\n", kIncoming))
        return false;
    GroupItems items = itemsOf(cbGroupIn_);
    readGroupDigits(valueAfterKey("G90=", exchange.answer()), modules, incomingGroups, kIncomingModule, items,
                    errors);
    choose(cbGroupIn_, items, modules);
    groupsSaveFile();
    return outgoingRead;
}

// Sends one command per direction. Both results are kept in variables before they are combined, as
// a plain && over the calls would skip the second after a failed first.
bool GroupPage::groupSave()
{
    PageExchange exchange(host_);
    const int kind = host_.gatewayType();
    // The G90 exchange follows whatever became of the G00 exchange.
    const bool outgoing =
        exchange.inlineCommand(groupCommand("G00", itemsOf(cbGroupOut_), outgoingGroups, kind), kOutgoing);
    const bool incoming =
        exchange.inlineCommand(groupCommand("G90", itemsOf(cbGroupIn_), incomingGroups, kind), kIncoming);
    return outgoing && incoming;
}

void GroupPage::groupsSaveFile()
{
    fields().pageToRecord(host_.params());
}

void GroupPage::groupLoadFile()
{
    // A value that is no group of the combo selects group 1.
    fields().recordToPage(host_.params());
}

void GroupPage::applyLabels(const Labels& labels)
{
    // The numbered texts are written after the base class has applied its own, so that they stand.
    // Modules count from 0 and groups from 1: the first row reads "0. module" and its first item
    // "1. group". Changing item texts keeps the selection.
    ConfigPage::applyLabels(labels);
    gbGroup_->setTitle(uiLabel(labels, 308, QStringLiteral("Groups assignment : ")));
    lbGroupModuleHeader_->setText(uiLabel(labels, 309, QStringLiteral("Module : ")));
    lbGroupOut_->setText(uiLabel(labels, 310, QString::fromUtf8("Odchozí : ")));
    lbGroupIn_->setText(uiLabel(labels, 311, QString::fromUtf8("Příchozí : ")));
    const QString module = uiLabel(labels, kModuleLabel, QStringLiteral("module"));
    const QString group = uiLabel(labels, kGroupLabel, QStringLiteral("group"));
    for (int m = 0; m < groupModules; ++m) {
        lbGroupModule_[m]->setText(QStringLiteral("%1. ").arg(m) + module);
        for (QComboBox* combo : {cbGroupOut_[m], cbGroupIn_[m]})
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemText(i, QStringLiteral("%1. ").arg(i + 1) + group);
    }
}

} // namespace rz
