#include "ui/calculator/frm_damage_results.h"

#include "core/history_line.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/twips.h"

#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QListWidget>

namespace zarn::ui {

namespace {

QFrame* rectangle(QWidget* parent, const QString& name, QRect place) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    frame->setGeometry(place);
    return frame;
}

// A list that leaves every line unmarked until the user picks one: a plain
// list view makes its first line the current one when it takes the focus,
// which draws it as if picked.
class HistoryList : public QListWidget {
public:
    using QListWidget::QListWidget;

protected:
    void focusInEvent(QFocusEvent* event) override {
        const bool picked = currentIndex().isValid();
        QListWidget::focusInEvent(event);
        if (!picked)
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
};

constexpr int kInsideRight = 7695 - 60; // the right edge of the two rectangles, less a margin

struct Caption {
    const char* name;
    const char* text;
    int left, top, width, height;
    int roomRight; // twips: where the next caption or the rectangle begins
};

// The headings stand on two staggered rows so the long ones do not overlap.
const Caption kHeadings[] = {
    {"Label2", "Number of Double Attacks 1H", 1440, 3000, 2175, 255, 4920},
    {"Label5", "Max damage 1H", 4920, 3000, 1215, 255, kInsideRight},
    {"Label1", "Number of Duel Weilds", 360, 3360, 1695, 255, 2760},
    {"Label4", "Number of Double Attacks 2H", 2760, 3360, 2175, 255, 6000},
    {"Label6", "Max damage 2H", 6000, 3360, 1215, 255, kInsideRight},
};

// Section titles, in a 12-point font.
const Caption kTitles[] = {
    {"Label7", "Last Result", 3240, 240, 1335, 375, kInsideRight},
    {"Label8", "All Results", 3240, 2520, 1455, 255, kInsideRight},
};

QLabel* caption(QWidget* parent, const Caption& c) {
    return captionLabel(parent, QLatin1String(c.name), QLatin1String(c.text), c.left, c.top,
                        c.width, c.height);
}

void fitToRoom(QLabel* label, const Caption& c) {
    widenToText(label, px(c.width), px(c.roomRight) - 3);
}

// The history lines space their numbers out with runs of blanks, so that a
// line runs about as wide as the list only in a font of the designed size.
// Ours is wider; the list takes the largest size, at most the window's, at
// which a line of two-digit counts and four-digit averages stays in view.
QFont historyFont(QFont font, int width) {
    DamageRun typical;
    typical.numDW = typical.numDA1 = typical.numDA2 = 88;
    typical.average1h = typical.average2h = 8888;
    const QString line = QString::fromStdString(historyLine(typical));
    for (int size = font.pixelSize(); size > 8; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(line) <= width) break;
    }
    return font;
}

struct Tick {
    const char* name;
    int x, top, bottom;
};

// From each column heading down to the list, left to right.
const Tick kTicks[] = {
    {"Line1", 1080, 3600, 3720}, {"Line2", 2400, 3240, 3720}, {"Line5", 3840, 3600, 3720},
    {"Line3", 5400, 3360, 3720}, {"Line4", 6600, 3600, 3720},
};

} // namespace

FrmDamageResults::FrmDamageResults(Shell& shell)
    : DamageResultsWindow(shell,
                          {kId, QStringLiteral("Weapon Damage Results"), FrameStyle::FixedSingle,
                           7830, 5415, 1695, 420},
                          0, 0, px(120) + 4) {
    QWidget* c = client();
    rectangle(c, QStringLiteral("Shape1"), twipsRect(120, 120, 7575, 2295))->lower();
    rectangle(c, QStringLiteral("Shape2"), twipsRect(120, 2400, 7575, 2895))->lower();
    for (const Caption& t : kTitles) {
        QLabel* title = caption(c, t);
        QFont font = title->font();
        font.setPixelSize(16);
        title->setFont(font);
        fitToRoom(title, t);
    }
    for (const Caption& h : kHeadings)
        fitToRoom(caption(c, h), h);
    for (const Tick& t : kTicks) {
        auto* line = new QFrame(c);
        line->setObjectName(QLatin1String(t.name));
        line->setFrameStyle(QFrame::Box | QFrame::Plain);
        line->setLineWidth(1);
        line->setGeometry(px(t.x), px(t.top), 1, px(t.bottom) - px(t.top));
    }

    listResults_ = new HistoryList(c);
    listResults_->setObjectName(QStringLiteral("listResults"));
    listResults_->setGeometry(twipsRect(240, 3720, 7335, 1425));
    // Less the frame and the item's padding.
    listResults_->setFont(historyFont(listResults_->font(), listResults_->width() - 12));
}

void FrmDamageResults::appendHistoryLine(const QString& line) {
    listResults_->addItem(line);
}

QStringList FrmDamageResults::historyLines() const {
    QStringList lines;
    for (int i = 0; i < listResults_->count(); ++i)
        lines << listResults_->item(i)->text();
    return lines;
}

} // namespace zarn::ui
