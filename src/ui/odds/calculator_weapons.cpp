/*
 * Snapshots the weapons of the main window's two slot lists, each with a lookup from name, damage
 * and delay to its row, and takes them again whenever a slot's cursor reopens its query. `follow`
 * drops the old `opened` connections, takes the lists at once and connects both slots anew. `take`
 * bumps `generation_` on every call, so a ranking started on older snapshots can be told apart.
 * `settings` reads the calculator's level, seconds and boxes only while a main window and both
 * snapshots exist. `pick` maps ranked weapons back to rows through the lookup and has the main
 * window pick them.
 */
#include "ui/odds/calculator_weapons.h"

#include "core/weapon_schema.h"
#include "ui/calculator/frm_weapon.h"
#include "ui/calculator/total_damage_controls.h"
#include "ui/widgets/weapon_cursor.h"

namespace zarn::ui {

namespace {

// The NUL separators keep the fields apart, so name "ab" with damage "c" and name "a" with damage
// "bc" give different keys.
std::string keyOf(const RankableWeapon& w) {
    return w.name + '\0' + w.damage + '\0' + w.delay;
}

std::shared_ptr<const SlotWeaponList> listOf(const data::WeaponQuery& query) {
    auto out = std::make_shared<SlotWeaponList>();
    const data::FieldColumn names = query.fieldColumn(weapons::kName);
    const data::FieldColumn damages = query.fieldColumn(weapons::kDamage);
    const data::FieldColumn delays = query.fieldColumn(weapons::kDelay);
    out->list.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        out->list.push_back({std::string(names.text(i)), std::string(damages.text(i)),
                             std::string(delays.text(i))});
        // emplace keeps a key that is already there, so a weapon listed twice maps to its first
        // row; the row is the weapon's position i in the query.
        out->rows.emplace(keyOf(out->list.back()), static_cast<int>(i));
    }
    return out;
}

} // namespace

void CalculatorWeapons::follow(FrmWeapon* main) {
    for (const QMetaObject::Connection& c : reopened_)
        disconnect(c);
    reopened_.clear();
    main_ = main;
    // take runs even when main is null, so both snapshots are dropped and the generation still
    // counts the change.
    take();
    if (!main) return;
    // Slot 0 feeds the 2 Handed snapshot and slot 1 the 1 Handed one, as in take; a reopen first
    // retakes the lists and only then emits replaced.
    for (int slot : {0, 1})
        reopened_.push_back(connect(main->slot(slot).cursor, &WeaponCursor::opened, this, [this] {
            take();
            emit replaced();
        }));
}

void CalculatorWeapons::take() {
    ++generation_;
    if (main_) {
        twoHanded_ = listOf(main_->slot(0).cursor->query());
        oneHanded_ = listOf(main_->slot(1).cursor->query());
    } else {
        twoHanded_.reset();
        oneHanded_.reset();
    }
}

std::optional<RankingSettings> CalculatorWeapons::settings() const {
    if (!main_ || !twoHanded_ || !oneHanded_) return std::nullopt;
    const TotalDamageInputs inputs = main_->totalDamage().inputs();
    RankingSettings settings;
    settings.level = inputs.level;
    settings.seconds = inputs.seconds;
    settings.accountDA2h = inputs.accountDA2h;
    settings.accountDA1h = inputs.accountDA1h;
    settings.accountDW1h = inputs.accountDW1h;
    return settings;
}

void CalculatorWeapons::pick(const WeaponPicks& picks) const {
    if (!main_ || !twoHanded_ || !oneHanded_) return;
    for (const auto& [slot, weapon] : picks) {
        // Any slot other than 0 is looked up in the 1 Handed list.
        const SlotWeaponList& list = slot == 0 ? *twoHanded_ : *oneHanded_;
        const auto found = list.rows.find(keyOf(weapon));
        if (found != list.rows.end()) main_->pickRow(slot, found->second);
    }
}

} // namespace zarn::ui
