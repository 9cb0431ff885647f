// Tab, Shift+Tab, Return and Escape belong to the window in every filtered
// field: a key filter owns only the keys it filters.

#include "link/ui/keypressfilter.h"
#include "pages/interface/fieldfilters.h"
#include "widgets/keyfilters.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace rz;

namespace
{

// One row of the table the test runs over. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits and underscores. The text is also what the field must still
// hold at the end.
struct FilterKind {
    const char* name;
    QString text; // what the field holds
    std::function<void(QLineEdit*)> install;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FilterKind. Without it a failure would print the row as raw bytes.
void PrintTo(const FilterKind& k, std::ostream* os)
{
    *os << k.name;
}

const FilterKind kFilters[] = {
    {"Digits", "12", [](QLineEdit* e) { installKeyFilter(e, KeyFilter::Digits); }},
    {"DigitsCopyPaste", "12", [](QLineEdit* e) { installKeyFilter(e, KeyFilter::DigitsCopyPaste); }},
    {"Address", "10.0.0.1", [](QLineEdit* e) { installKeyFilter(e, KeyFilter::Address); }},
    {"Phone", "+420", [](QLineEdit* e) { installKeyFilter(e, KeyFilter::Phone); }},
    {"DayMonth", "01.02", [](QLineEdit* e) { installDayMonthEdit(e); }},
    {"HourMinute", "12:30", [](QLineEdit* e) { installHourMinuteEdit(e); }},
    {"LinkDigits", "23", [](QLineEdit* e) { KeyPressFilter::install(e, KeyPressFilter::digits()); }},
    {"LinkAddress", "10.0.0.1",
     [](QLineEdit* e) { KeyPressFilter::install(e, KeyPressFilter::digits() + '.', true); }},
};

// Notes the keys that reach the window past the field.
class KeysReachingWindow : public QObject
{
  public:
    std::vector<int> keys;

  protected:
    // The field is offered a key first, and Qt passes it on to the parent only when the field
    // ignores it. A key a filter swallows therefore never gets here.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            keys.push_back(static_cast<QKeyEvent*>(event)->key());
        return false;
    }
};

class WindowKeys : public ::testing::TestWithParam<FilterKind>
{
};

TEST_P(WindowKeys, PassTheFilter)
{
    const FilterKind& kind = GetParam();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // Tab order follows the order of creation, so the field under test has a neighbour on either
    // side.
    auto* before = new QLineEdit(&window);
    auto* field = new QLineEdit(kind.text, &window);
    auto* after = new QLineEdit(&window);
    for (QWidget* w : {before, field, after})
        layout->addWidget(w);
    kind.install(field);
    KeysReachingWindow reaching;
    window.installEventFilter(&reaching);
    window.show();
    window.activateWindow();
    // QApplication::focusWidget() is null while no window is active, so the focus checks below
    // would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    field->setFocus();
    // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with a modifier.
    QTest::keyClick(field, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    field->setFocus();
    reaching.keys.clear(); // Shift itself
    for (const int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
        QTest::keyClick(field, Qt::Key(key));
    // The comparison covers order and number too: a key swallowed or delivered twice fails it.
    EXPECT_EQ(reaching.keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}));
    EXPECT_EQ(field->text(), kind.text);
}

// The first row runs as Filters/WindowKeys.PassTheFilter/Digits.
INSTANTIATE_TEST_SUITE_P(Filters, WindowKeys, ::testing::ValuesIn(kFilters),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
