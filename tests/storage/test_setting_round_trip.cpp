#include "AreaSettingTable.h"
#include "DefinitionLoading.h"
#include "HostDatabase.h"
#include "QtPrinters.h"
#include "RecordingAreaSink.h"
#include "SaveDefinitions.h"

#include <gtest/gtest.h>

namespace {

// A stored value that no new area has and that a wrong column, a lost sign or
// a Boolean read as a number would give away: integers far from every
// default and below zero, Booleans turned over, a pattern that needs quoting.
void changeSetting(const AreaSetting &row, TOCRField &field)
{
    switch (row.Type) {
    case SettingType::Integer:
        row.setNumber(field, -100000 - 37 * row.Column);
        break;
    case SettingType::Boolean:
        row.setNumber(field, !row.number(field));
        break;
    case SettingType::Text:
        field.*row.TextField = QStringLiteral("RE-'####'|Ä*");
        break;
    }
}

class SettingRoundTrip : public ::testing::TestWithParam<Backend>
{
protected:
    HostDatabase host{GetParam()};
    DefinitionDatabase db;
};

INSTANTIATE_TEST_SUITE_P(Backends, SettingRoundTrip, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName());

} // namespace

// One area per setting with only that setting changed, then one with all of
// them changed: each comes back from the database with every setting as saved.
TEST_P(SettingRoundTrip, EverySettingComesBackAsSaved)
{
    QList<SaveArea> areas;
    TOCRField allChanged(0);
    for (const AreaSetting &row : AreaSettingTable) {
        TOCRField definition(0);
        changeSetting(row, definition);
        changeSetting(row, allChanged);
        areas << SaveArea{QString::fromLatin1(row.Name), QStringLiteral("0,0,10,10"), definition};
    }
    areas << SaveArea{QStringLiteral("alle"), QStringLiteral("0,0,10,10"), allChanged};

    const SaveResult saved = SaveDefinitions(db, host.connectionString(), QStringLiteral("5"), areas, {});
    ASSERT_EQ(saved.Outcome, SaveOutcome::Saved) << saved.ErrorText.toStdString();

    ASSERT_TRUE(db.OpenDatabase(host.connectionString()));
    RecordingAreaSink sink;
    ASSERT_EQ(LoadAreaDefinitions(db, 5, sink), areas.size());
    for (qsizetype i = 0; i < areas.size(); ++i) {
        SCOPED_TRACE(areas[i].Name.toStdString());
        const TOCRField &loaded = *sink.entries[std::size_t(i)];
        EXPECT_EQ(loaded.Name, areas[i].Name);
        for (const AreaSetting &row : AreaSettingTable)
            EXPECT_TRUE(row.same(loaded, areas[i].Definition)) << row.Name;
    }
}
