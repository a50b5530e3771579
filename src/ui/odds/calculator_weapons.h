#pragma once
// The weapons of the calculator's 2 Handed and 1 Handed lists as the
// ranking reads them, kept while a ranking runs beside the window's thread,
// and the picking of a ranked weapon in those lists. When a list's query is
// read again, the weapons are taken anew and `replaced` tells the tables
// that show the old ones.

#include "core/odds/weapon_ranking.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace zarn::ui {

class FrmWeapon;

// One query's rows in its order, and where each weapon stands in it (the
// first row of that name, damage and delay).
struct SlotWeaponList {
    std::vector<RankableWeapon> list;
    std::unordered_map<std::string, int> rows;
};

// (slot, the weapon by name, damage and delay), in the order to pick them.
using WeaponPicks = std::vector<std::pair<int, RankableWeapon>>;

class CalculatorWeapons : public QObject {
    Q_OBJECT
public:
    explicit CalculatorWeapons(QObject* parent) : QObject(parent) {}

    // Follows this main window's lists (none: there is nothing to rank).
    void follow(FrmWeapon* main);

    // The level, seconds and boxes of the calculator, when it is open and
    // its lists were taken.
    std::optional<RankingSettings> settings() const;
    std::shared_ptr<const SlotWeaponList> twoHanded() const { return twoHanded_; }
    std::shared_ptr<const SlotWeaponList> oneHanded() const { return oneHanded_; }
    // Counts the times the weapons were taken: a ranking of older ones is stale.
    int generation() const { return generation_; }

    // The same path as a user's pick in each slot list: the list's choice,
    // the cursor's move, the slot's figures. A weapon is found by what it is
    // in the slot's query as it stands; one no longer there is passed over.
    void pick(const WeaponPicks& picks) const;

signals:
    // A list's query was read again: rows shown from the old one may name
    // weapons that are gone or stand elsewhere.
    void replaced();

private:
    void take();

    QPointer<FrmWeapon> main_;
    std::vector<QMetaObject::Connection> reopened_;
    std::shared_ptr<const SlotWeaponList> twoHanded_, oneHanded_;
    int generation_ = 0;
};

} // namespace zarn::ui
