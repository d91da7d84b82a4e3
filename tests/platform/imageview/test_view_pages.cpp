/*
 * Checks that a failed page load leaves the view as it was and that an empty path loads nothing. A
 * missing file, a zero-byte PDF and page 2 of a one-page TIFF must each throw an AppError whose
 * message names the file. After each failure the 200 x 150 page set before must still be shown,
 * with a page count of 1.
 */
#include "AppError.h"
#include "Fixtures.h"
#include "PageFile.h"
#include "PdfFixtures.h"
#include "ImageEnVect.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ViewPages : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

// A file that cannot be shown leaves the page shown before, and says why.
TEST_F(ViewPages, LoadFailureKeepsThePageShown)
{
    const QImage page = fixtures::samplePage(200, 150);
    QFile empty(path("empty.pdf"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    PageFile::saveTiff(path("one.tif"), {page});

    TImageEnVect view;
    view.setImage(page);
    for (const auto &[file, page] : {std::pair{path("missing.tif"), 1}, std::pair{path("empty.pdf"), 1},
                                     std::pair{path("one.tif"), 2}}) {
        SCOPED_TRACE(file.toStdString());
        try {
            view.loadFromFile(file, page);
            ADD_FAILURE() << "loaded without an error";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
        }
        EXPECT_EQ(view.bitmapWidth(), 200) << "the page shown before stays";
        EXPECT_EQ(view.pageCount(), 1);
    }
}

TEST_F(ViewPages, EmptyPathLoadsNothing)
{
    TImageEnVect view;
    // An empty path returns without throwing and leaves the view with no page.
    view.loadFromFile(QString());
    EXPECT_FALSE(view.hasImage());
    EXPECT_EQ(view.bitmapWidth(), 0);
    EXPECT_EQ(view.pageCount(), 0);
}
