// The progress bar of long computations: twenty cells at the cursor's place (green for what is
// done, red for the rest) and the percentage after them; ESC typed meanwhile asks the work to
// stop. Any other key typed during the work is dropped, so that it neither hides an ESC behind
// it nor answers the next question.
#pragma once
#include "database/progress.h"

class ProgressBar final : public Progress {
public:
    // The bar stands at column, row (1-based); nothing is drawn until the first show().
    ProgressBar(int column, int row) : column_(column), row_(row) {}
    // At the cursor's place.
    ProgressBar();
    void show(int percentage) override;
    bool stop_wanted() override;

private:
    int column_;
    int row_;
};
