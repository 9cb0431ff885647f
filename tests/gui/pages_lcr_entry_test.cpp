// Entering the LCR topic: each row's network shows its list's current ID.
#include "pages_fixture.h"

#include "pages/routing/lcrpage.h"
#include "params/paramstate.h"

#include <gtest/gtest.h>

using namespace rz;

namespace
{

// The number before the slash picks the list, and the text after it is replaced whatever it was.
// Numbers outside 1 to 8 name no list.
TEST(LcrPageEntry, RowsBeginningWithAListNumberTakeItsCurrentId)
{
    TestPageHost host;
    LcrPage page{host};
    // List n sits at index n - 1, so list 3 gets the ID 23003.
    for (int n = 1; n <= 8; ++n)
        host.state.parametres.network[std::size_t(n - 1)].networkId = "2300" + QByteArray::number(n);
    struct Case {
        QByteArray before;
        QByteArray after;
    };
    // A bare 8 gains its ID, while the empty, x, 9 and 0 captions come back unchanged.
    const Case cases[] = {
        {"3/old", "3/23003"}, {"8", "8/23008"},       {"1/23001", "1/23001"}, {"", ""},
        {"x/1", "x/1"},       {"9/other", "9/other"}, {"0/zero", "0/zero"},
    };
    QList<LcrRow> rows;
    for (const Case& c : cases)
        rows.append({c.before, "07:00/18:00", "1", "0", "1"});
    page.setRows(rows);

    EXPECT_EQ(page.enterPage(), PageEntry::Show);
    const QList<LcrRow> shown = page.rows();
    // A wrong row count stops the test here, before the loop indexes past the end.
    ASSERT_EQ(shown.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(shown[qsizetype(i)].caption, cases[i].after) << cases[i].before.constData();
        EXPECT_EQ(shown[qsizetype(i)].time, "07:00/18:00");
    }
}

} // namespace
