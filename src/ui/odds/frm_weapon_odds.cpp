/*
 * Runs a sizable tool window with three tabs that follows the calculator's main window. The first
 * tab shows, for one press, the chance curves and figures of 2 Handed against 1 Handed; the other
 * two tabs are handed the same main window and refreshed along with it. `follow` connects the main
 * window's input changes and presses to a single-shot timer, so that a burst of edits ends in one
 * `refreshOdds`. `refreshOdds` reads the inputs once, passes them to the By level tab, works out
 * the press odds and fills every label through `showOdds` or clears them through `showFailure`.
 * The last press is kept with its inputs and is marked on the chart only while the inputs still
 * match.
 */
#include "ui/odds/frm_weapon_odds.h"

#include "core/numbers.h"
#include "core/odds/press_odds.h"
#include "core/press_steps.h"
#include "ui/calculator/frm_weapon.h"
#include "ui/calculator/total_damage_controls.h"
#include "ui/odds/best_weapons_tab.h"
#include "ui/odds/by_level_tab.h"
#include "ui/odds/odds_chart.h"
#include "ui/odds/odds_text.h"
#include "ui/shell/placement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zarn::ui {

namespace {

// Captions and object names pair up by index; showAverage fills row 0 with the mean and rows 1 to
// 5 with median, 5th percentile, 95th percentile, lowest and highest, in this order.
const char* const kFigureCaptions[] = {"Mean",
                                       "Median",
                                       "5 % of presses below",
                                       "95 % of presses below",
                                       "Lowest possible",
                                       "Highest possible"};
const char* const kFigureNames[] = {"Mean",         "Median", "Percentile5",
                                    "Percentile95", "Lowest", "Highest"};

QLabel* label(QWidget* parent, const QString& name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // Plain text keeps weapon names and messages from being read as rich-text markup.
    l->setTextFormat(Qt::PlainText);
    l->adjustSize(); // the layout places it once the window is shown
    return l;
}

QLabel* figure(QWidget* parent, const QString& name) {
    QLabel* l = label(parent, name);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// Pairs each average with its probability, by index, in the distribution's own order, which is the
// form the chart's curves take.
ChanceCurve curveOf(const AverageDistribution& average) {
    ChanceCurve curve;
    curve.reserve(average.values.size());
    for (std::size_t i = 0; i < average.values.size(); ++i)
        curve.emplace_back(average.values[i], average.probabilities[i]);
    return curve;
}

} // namespace

// follow starts the timer through scheduleUpdate, and the closing refreshOdds stops it again, so
// the tab is filled at once rather than after the delay.
FrmWeaponOdds::FrmWeaponOdds(Shell& shell)
    : ShellWindow(shell, {kId, QStringLiteral("Weapon Odds"), FrameStyle::Sizable, 11400, 6600,
                          2400, 900}) {
    tabs_ = new QTabWidget(client());
    tabs_->setObjectName(QStringLiteral("tabsOdds"));
    tabs_->addTab(buildOddsTab(), QStringLiteral("Odds of a press"));
    best_ = new BestWeaponsTab(tabs_);
    tabs_->addTab(best_, QStringLiteral("Best weapons"));
    byLevel_ = new ByLevelTab(tabs_);
    tabs_->addTab(byLevel_, QStringLiteral("By level"));
    auto* layout = new QVBoxLayout(client());
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(tabs_);
    // No smaller than its layout allows, so that nothing in it overlaps.
    client()->setMinimumSize(0, 0);

    // Single-shot, and restarted by each scheduleUpdate, so the odds are worked out only after the
    // delay passes with no new change.
    follow_.setSingleShot(true);
    follow_.setInterval(kFollowDelayMs);
    connect(&follow_, &QTimer::timeout, this, [this] { refreshOdds(); });
    // A calculator window opened or closed later is followed here; other windows are ignored.
    connect(&shell, &Shell::windowOpened, this, [this](WindowId id) {
        if (id == WindowId::FrmWeapon) follow(this->shell().find<FrmWeapon>());
    });
    connect(&shell, &Shell::windowClosed, this, [this](WindowId id) {
        if (id == WindowId::FrmWeapon) follow(nullptr);
    });
    follow(shell.find<FrmWeapon>());
    refreshOdds();
}

QRect FrmWeaponOdds::placedFrame(const QRect& outer, const QRect& available) const {
    const ShellWindow* main = shell().find(WindowId::FrmWeapon);
    // Without a visible calculator window, the shell's usual placement applies.
    if (!main || !main->isVisible()) return ShellWindow::placedFrame(outer, available);
    return placeBeside(available, main->frameGeometry(), outer.size());
}

QWidget* FrmWeaponOdds::buildOddsTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabOdds"));
    chart_ = new OddsChart(tab);
    chart_->setMinimumSize(320, 220);

    // Which weapons the odds compare.
    weapons_ = label(tab, QStringLiteral("lblOddsWeapons"));
    weapons_->setWordWrap(true);
    sentence_ = label(tab, QStringLiteral("lblOddsSentence"));
    QFont bold = sentence_->font();
    bold.setBold(true);
    sentence_->setFont(bold);
    sentence_->setWordWrap(true);
    reason_ = label(tab, QStringLiteral("lblOddsReason"));
    reason_->setWordWrap(true);
    reason_->setStyleSheet(QStringLiteral("color: #a01010;"));
    stops_ = label(tab, QStringLiteral("lblOddsStops"));
    stops_->setWordWrap(true);
    stops_->setStyleSheet(QStringLiteral("color: #a01010;"));
    rolls_ = label(tab, QStringLiteral("lblOddsRolls"));
    rolls_->setWordWrap(true);
    pressLabel_ = label(tab, QStringLiteral("lblLastPress"));
    pressLabel_->setWordWrap(true);

    // The second view of the chart: where the two cross, the lead changes hands.
    auto* atLeast = new QCheckBox(QStringLiteral("Show the chance of at least each average"), tab);
    atLeast->setObjectName(QStringLiteral("chkOddsAtLeast"));
    // Toggling the box changes only how the chart draws its curves; nothing is worked out again.
    connect(atLeast, &QCheckBox::toggled, chart_, &OddsChart::setAtLeast);

    // Row 1 holds the chart and the figures and takes all spare height; column 0 takes spare
    // width, so the chart grows; the texts below span both columns.
    auto* grid = new QGridLayout(tab);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->addWidget(weapons_, 0, 0, 1, 2);
    grid->addWidget(chart_, 1, 0, 1, 1);
    grid->addWidget(buildSummary(), 1, 1, 1, 1, Qt::AlignTop);
    grid->addWidget(atLeast, 2, 0, 1, 2);
    grid->addWidget(sentence_, 3, 0, 1, 2);
    grid->addWidget(reason_, 4, 0, 1, 2);
    grid->addWidget(stops_, 5, 0, 1, 2);
    grid->addWidget(rolls_, 6, 0, 1, 2);
    grid->addWidget(pressLabel_, 7, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(1, 1);
    return tab;
}

QWidget* FrmWeaponOdds::buildSummary() {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("fraOddsFigures"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->addWidget(label(box, QStringLiteral("lblOddsHead2h"), QStringLiteral("2 Handed")), 0, 1,
                    Qt::AlignRight);
    grid->addWidget(label(box, QStringLiteral("lblOddsHead1h"), QStringLiteral("1 Handed")), 0, 2,
                    Qt::AlignRight);
    for (int row = 0; row < kFigureRows; ++row) {
        const QString name = QString::fromLatin1(kFigureNames[row]);
        grid->addWidget(label(box, QStringLiteral("lblOddsCaption") + name,
                              QString::fromLatin1(kFigureCaptions[row])),
                        row + 1, 0);
        // Object names follow the pattern lblMedian_2h and lblMedian_1h, one pair for each figure
        // row.
        twoHanded_.figures[row] = figure(box, QStringLiteral("lbl%1_2h").arg(name));
        oneHanded_.figures[row] = figure(box, QStringLiteral("lbl%1_1h").arg(name));
        grid->addWidget(twoHanded_.figures[row], row + 1, 1);
        grid->addWidget(oneHanded_.figures[row], row + 1, 2);
    }
    // Row 0 holds the headings and rows 1 to kFigureRows the figures; the next row is an 8-pixel
    // gap before the chances.
    int row = kFigureRows + 1;
    grid->setRowMinimumHeight(row++, 8);
    const struct {
        const char* name;
        const char* caption;
        QLabel** target;
    } chances[] = {
        {"lblChanceAbove", "2 Handed above 1 Handed", &chanceAbove_},
        {"lblChanceTie", "Both equal", &chanceTie_},
        {"lblChanceBelow", "2 Handed below 1 Handed", &chanceBelow_},
    };
    // Each chance label is created here and stored through target into its member; it sits in
    // column 2, and its caption spans columns 0 and 1.
    for (const auto& c : chances) {
        grid->addWidget(label(box, QString::fromLatin1(c.name) + QStringLiteral("Caption"),
                              QString::fromLatin1(c.caption)),
                        row, 0, 1, 2);
        *c.target = figure(box, QString::fromLatin1(c.name));
        grid->addWidget(*c.target, row++, 2);
    }
    return box;
}

// The window listens to the main window that is open now; a main window
// opened later is followed when it opens.
void FrmWeaponOdds::follow(FrmWeapon* main) {
    // Returning early for the same window keeps the connections from being doubled and keeps the
    // last press.
    if (main_ == main) return;
    if (main_) {
        // Only this window's connections to the old calculator and its total damage controls are
        // removed.
        disconnect(main_, nullptr, this, nullptr);
        disconnect(&main_->totalDamage(), nullptr, this, nullptr);
    }
    main_ = main;
    // A press from an earlier calculator window is never marked.
    lastPress_.reset();
    if (main) {
        connect(main, &FrmWeapon::inputsChanged, this, &FrmWeaponOdds::scheduleUpdate);
        connect(&main->totalDamage(), &TotalDamageControls::pressed, this,
                &FrmWeaponOdds::takePress);
    }
    best_->follow(main);
    byLevel_->followWeapons(main);
    scheduleUpdate();
}

// Typing restarts the wait, so the odds are worked out once the user pauses.
void FrmWeaponOdds::scheduleUpdate() {
    follow_.start();
}

// Runs a waiting refresh at once; when no refresh is waiting it does nothing.
void FrmWeaponOdds::updateNow() {
    if (!follow_.isActive()) return;
    follow_.stop();
    refreshOdds();
}

void FrmWeaponOdds::takePress(const DamageRun* run) {
    // A null run, or no calculator window, forgets the last press.
    if (run && main_)
        lastPress_ = Press{main_->totalDamage().inputs(), run->average2h, run->average1h};
    else
        lastPress_.reset();
    scheduleUpdate();
}

void FrmWeaponOdds::refreshOdds() {
    // Stopping here also cancels a refresh that is still waiting when this one is reached
    // directly.
    follow_.stop();
    // With the calculator closed, all three tabs are emptied and the first shows why.
    if (!main_) {
        showFailure(QStringLiteral("The Weapon Damage Calculator window is closed."));
        best_->refresh();
        byLevel_->follow(std::nullopt);
        return;
    }
    const TotalDamageInputs inputs = main_->totalDamage().inputs();
    // The By level tab gets the inputs even when the press odds below fail.
    byLevel_->follow(inputs);
    const OddsOutcome outcome = pressOdds(inputs);
    if (outcome.odds) {
        showOdds(*outcome.odds);
        weapons_->setText(comparedWeapons());
        // Inputs are compared whole: after the level is changed, the mark and its text disappear
        // until the next press.
        if (lastPress_ && lastPress_->inputs == inputs) {
            chart_->setMarks(
                std::pair<double, double>(lastPress_->average2h, lastPress_->average1h));
            pressLabel_->setText(QStringLiteral("Marked: the last press, 2 Handed %1, 1 Handed %2.")
                                     .arg(fromStd(integerText(lastPress_->average2h)),
                                          fromStd(integerText(lastPress_->average1h))));
        } else {
            chart_->setMarks(std::nullopt);
            pressLabel_->clear();
        }
    } else {
        showFailure(failureReason(inputs, outcome));
    }
    keepRoomForTexts();
    best_->refresh();
}

// The texts under the chart wrap, and a layout's least height counts each
// as one line: the least height follows what they now need at the least
// width, so that shrinking the window never lays them over the chart.
void FrmWeaponOdds::keepRoomForTexts() {
    QWidget* tab = chart_->parentWidget();
    QLayout* grid = tab->layout();
    // The least width of the first tab's grid: the width at which the labels wrap the most.
    const int width = grid->totalMinimumSize().width();
    int extra = 0;
    for (QLabel* l : {weapons_, sentence_, reason_, stops_, rolls_, pressLabel_}) {
        if (!l->isVisibleTo(tab) || l->text().isEmpty()) continue;
        // A label that wraps to three 15-pixel lines at that width, with a one-line hint of 15,
        // adds 30.
        extra += std::max(0, l->heightForWidth(width) - l->minimumSizeHint().height());
    }
    // The extra is added to the whole window's least height, so tabs, margins and the chart's own
    // least size stay counted.
    const int least = layout()->totalMinimumSize().height() + extra;
    setMinimumHeight(least);
}

// The press's own words, except where only the weapons are missing: then
// that, rather than a plea for numbers the player has typed.
QString FrmWeaponOdds::failureReason(const TotalDamageInputs& inputs,
                                     const OddsOutcome& outcome) const {
    // Without a message of its own, the outcome falls back to the calculator's check message.
    const std::string message = outcome.message.value_or(kTotalDamageCheckMessage);
    // Stopped at the checks (no step), though level and seconds are numbers.
    if (!outcome.stoppedAt && numericInput(inputs.level) && numericInput(inputs.seconds))
        return QStringLiteral(
            "Pick a weapon in each of the calculator's three lists (or type a "
            "damage and delay and press Calculate Manual Input) to see the odds.");
    return fromStd(message);
}

// "Duskmere Greataxe against Gloamwick Dirk + Gloamwick Dirk": the weapons
// whose figures the slots hold.
QString FrmWeaponOdds::comparedWeapons() const {
    // A slot whose figures come from no list reads "manual input"; the text uses slots 0 to 2, in
    // that order.
    QString from[kSlotCount];
    for (int i = 0; i < kSlotCount; ++i) {
        from[i] = main_->figuresFrom(i);
        if (from[i].isEmpty()) from[i] = QStringLiteral("manual input");
    }
    return QStringLiteral("%1 against %2 + %3").arg(from[0], from[1], from[2]);
}

void FrmWeaponOdds::showOdds(const PressOdds& odds) {
    reason_->clear();
    reason_->hide();
    // The chart gets new curves, but the press mark is set by refreshOdds after this call.
    chart_->setCurves(curveOf(odds.twoHanded), curveOf(odds.oneHanded));
    showAverage(twoHanded_, odds.twoHanded);
    showAverage(oneHanded_, odds.oneHanded);
    // Each chance is formatted together with its own certainty.
    chanceAbove_->setText(fromStd(percentText(odds.twoHandedAbove, odds.aboveCertainty)));
    chanceTie_->setText(fromStd(percentText(odds.tie, odds.tieCertainty)));
    chanceBelow_->setText(fromStd(percentText(odds.twoHandedBelow, odds.belowCertainty)));
    sentence_->setText(fromStd(oddsSentence(odds)));
    // The odds above are those of the presses that get through.
    stops_->setText(fromStd(stopsText(odds)));
    // The stops line shows only when some presses are stopped.
    stops_->setVisible(!odds.stops.empty());
    // The two roll counts are filled one arg at a time, then the two chance texts together.
    rolls_->setText(QStringLiteral("Rolls per press: %1 for 2 Handed, %2 for 1 Handed. Chance of "
                                   "each roll: double attack %3, dual wield %4.")
                        .arg(rollsOf(odds.swings2h))
                        .arg(rollsOf(odds.swings1h))
                        .arg(fromStd(exactPercentText(odds.daChance)),
                             fromStd(exactPercentText(odds.dwChance))));
}

void FrmWeaponOdds::showAverage(const AverageLabels& labels, const AverageDistribution& average) {
    labels.figures[0]->setText(meanText(average.mean));
    const std::int16_t points[] = {average.median, average.p5, average.p95, average.lowest,
                                   average.highest};
    // Index i reads points[i - 1], because row 0 holds the mean, which is formatted by meanText.
    for (int i = 1; i < kFigureRows; ++i)
        labels.figures[i]->setText(fromStd(integerText(points[i - 1])));
}

// Inputs a press would refuse: the reason in place of the odds, no message box.
void FrmWeaponOdds::showFailure(const QString& reason) {
    // Only the reason stays filled: the chart loses its curves and mark, every figure and text is
    // emptied, and the stops line is hidden.
    reason_->setText(reason);
    reason_->show();
    chart_->setCurves({}, {});
    chart_->setMarks(std::nullopt);
    for (const AverageLabels* labels : {&twoHanded_, &oneHanded_})
        for (QLabel* l : labels->figures)
            l->clear();
    for (QLabel* l :
         {weapons_, chanceAbove_, chanceTie_, chanceBelow_, sentence_, stops_, rolls_, pressLabel_})
        l->clear();
    stops_->hide();
}

} // namespace zarn::ui
