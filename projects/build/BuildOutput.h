#pragma once

// Where the build steps report: the output pane's rows, the status bar's
// progress bar and message boxes. The steps run on a worker; the feature's
// implementation hands every call to the UI thread in order.

#include <cstdint>
#include <string_view>

class IBuildOutput {
public:
    virtual ~IBuildOutput() = default;
    // Empties the output list and the find list: the rows of an earlier
    // compile or search would point into files that changed since.
    virtual void ClearOutput() = 0;
    // mark: a failure row, drawn in the output pane's jump colour (an
    // engine error row jumps to its file and line).
    virtual void AddRow(std::u16string_view text, bool mark) = 0;
    // -1 creates the progress bar, 0 removes it, other values are its position.
    virtual void Progress(int32_t value) = 0;
    virtual void ShowMessage(std::u16string_view text) = 0;
};
