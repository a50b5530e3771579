#include "ui/calculator/results_window.h"

#include "ui/widgets/controls.h"
#include "ui/widgets/twips.h"

#include <QLabel>

#include <map>
#include <vector>

namespace zarn::ui {

namespace {

struct Place {
    const char* name;
    const char* caption;
    int left, top, width, height;
};

// Places in the full results window; the short one has them 600 twips
// further left and 480 higher. Indexed by ResultLabel.
constexpr Place kFigures[] = {
    {"lblDAPercent", "", 2760, 1920, 615, 255},
    {"lblDWPercent", "", 2760, 1680, 615, 255},
    {"lblNumDA2", "", 6240, 2040, 615, 255},
    {"lblNumDA1", "", 6240, 1800, 615, 255},
    {"lblNumDW", "", 6240, 1560, 615, 255},
    {"lblAverage2h", "", 6000, 1080, 615, 255},
    {"lbl2hLabel", "Average maximum damage for 2 Handed for given seconds:", 1320, 1080, 4455, 255},
    {"lblAverage1h", "", 6000, 720, 615, 255},
    {"lbl1hLabel", "Average maximum damage for 1 Handed for given seconds:", 1320, 720, 4455, 255},
};
static_assert(std::size(kFigures) == 9);

const Place& placeOf(ResultLabel label) {
    return kFigures[static_cast<std::size_t>(label)];
}

// Each caption stands left of the figure it names.
const struct {
    Place place;
    ResultLabel figure;
} kCaptions[] = {
    {{"Label10", "Hit % for Duel Weild:", 720, 1680, 1455, 255}, ResultLabel::DWPercent},
    {{"Label11", "Hit % for Double Attack:", 720, 1920, 1695, 255}, ResultLabel::DAPercent},
    {{"Label3", "Number of Duel Weilds:", 3720, 1560, 1695, 255}, ResultLabel::NumDW},
    {{"lb", "Number of Double Attacks 1H:", 3720, 1800, 2175, 255}, ResultLabel::NumDA1},
    {{"Label12", "Number of Double Attacks 2H:", 3720, 2040, 2295, 255}, ResultLabel::NumDA2},
};

constexpr int kGap = 3; // pixels kept free between a caption and its figure

bool isAverageCaption(ResultLabel label) {
    return label == ResultLabel::Label1h || label == ResultLabel::Label2h;
}

} // namespace

DamageResultsWindow::DamageResultsWindow(Shell& shell, const WindowDesign& design, int dx, int dy,
                                         int leftLimit)
    : ShellWindow(shell, design), dx_(dx), dy_(dy), leftLimit_(leftLimit) {
    for (std::size_t i = 0; i < figures_.size(); ++i) {
        const Place& p = kFigures[i];
        figures_[i] = captionLabel(client(), QLatin1String(p.name), QLatin1String(p.caption),
                                   p.left - dx, p.top - dy, p.width, p.height);
    }
    for (ResultLabel caption : {ResultLabel::Label1h, ResultLabel::Label2h}) {
        // Ends right before its figure, whatever length the seconds give it.
        figures_[static_cast<std::size_t>(caption)]->setAlignment(Qt::AlignRight | Qt::AlignTop);
        fitCaption(caption);
    }
    placeCaptions(dx, dy);
}

// Where a caption runs into its figure, its whole column moves left as far
// as the longest caption in it needs, so the column stays aligned.
void DamageResultsWindow::placeCaptions(int dx, int dy) {
    std::vector<std::pair<QLabel*, int>> labels; // with the right edge of their room
    std::map<int, int> shortfall;                // by the column's design left
    for (const auto& c : kCaptions) {
        const Place& p = c.place;
        QLabel* label = captionLabel(client(), QLatin1String(p.name), QLatin1String(p.caption),
                                     p.left - dx, p.top - dy, p.width, p.height);
        const int roomRight = px(placeOf(c.figure).left - dx) - kGap;
        labels.push_back({label, roomRight});
        int& most = shortfall[p.left];
        most = std::max(most, captionWidth(label) - (roomRight - label->x()));
    }
    for (std::size_t i = 0; i < labels.size(); ++i) {
        auto [label, roomRight] = labels[i];
        label->move(label->x() - shortfall[kCaptions[i].place.left], label->y());
        widenToText(label, px(kCaptions[i].place.width), roomRight);
    }
}

void DamageResultsWindow::fitCaption(ResultLabel label) {
    const Place& p = placeOf(label);
    growLeftToText(figures_[static_cast<std::size_t>(label)], px(p.left - dx_), px(p.width),
                   leftLimit_);
}

void DamageResultsWindow::writeFigure(ResultLabel label, const QString& text) {
    QLabel* figure = figures_[static_cast<std::size_t>(label)];
    figure->setText(text);
    if (isAverageCaption(label)) fitCaption(label);
    tipWhenCut(figure);
}

QString DamageResultsWindow::figure(ResultLabel label) const {
    return figures_[static_cast<std::size_t>(label)]->text();
}

} // namespace zarn::ui
