#pragma once

#include "BatchDefinitions.h"
#include "BatchReport.h"

#include <QRect>
#include <QString>

// What a test run needs of the main window: its definitions as they stand
// and the view that shows a page of the run.
class TestRunHost
{
public:
    virtual ~TestRunHost() = default;

    // The areas and the bindings as the window holds them now, saved or not
    // (an edit the area panel still holds included).
    virtual BatchDefinitions currentDefinitions() = 0;
    // Where the choice of folder or files starts.
    virtual QString startFolder() const = 0;
    // Shows the row's page in place of the sample page, selects the row's
    // area and marks the code found or refused there. Gives where on the
    // screen they stand (empty: not in sight), which the result window keeps
    // clear of. Raises AppError when the page cannot be shown.
    virtual QRect showRow(const BatchRow &row) = 0;
    // The sample page again, as it was before the first row was shown.
    virtual void showSample() = 0;
};
