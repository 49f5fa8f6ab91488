/*
 * Keeps one entry per target with its list of actions, and steps them each frame. Actions may add,
 * remove or pause actions from inside their own step or stop, so removal only empties a slot or
 * marks an entry dead and sets _garbage. collectGarbage() compacts the lists once _updateDepth is
 * back to zero. The map finds the current entry of a target, while _entries owns the entries and
 * fixes the order of stepping.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace engine {

struct ActionManager::TargetEntry {
    RefPtr<Node> target;                  // kept alive while it has actions
    std::vector<RefPtr<Action>> actions;  // null slots are removed actions, dropped later
    bool paused = false;
    bool dead = false;

    size_t liveCount() const {
        return static_cast<size_t>(std::count_if(actions.begin(), actions.end(),
                                                 [](const auto& a) { return a != nullptr; }));
    }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() = default;

ActionManager::TargetEntry* ActionManager::findEntry(const Node* target) const {
    const auto it = _entriesByTarget.find(target);
    return it == _entriesByTarget.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target);
    // An action runs on one target at a time; clone() it to run the same thing elsewhere.
    assert(!action || !action->getTarget());
    // With asserts compiled out, this still keeps null targets out of the map, so a lookup of null
    // finds nothing.
    if (!action || !target) {
        return;
    }
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        auto created = std::make_unique<TargetEntry>();
        created->target = target;
        // The paused argument counts only when the target gets a new entry; an existing entry
        // keeps its own state.
        created->paused = paused;
        entry = created.get();
        _entries.push_back(std::move(created));
        _entriesByTarget[target] = entry;
    }
    entry->actions.emplace_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(TargetEntry& entry, size_t index) {
    // The local reference keeps the action alive through stop(), and the slot is emptied first so
    // that code called from stop() no longer finds it. With no update running, collectGarbage()
    // may destroy the entry, so callers must not touch it afterwards unless they hold _updateDepth
    // up.
    RefPtr<Action> action = std::move(entry.actions[index]);
    entry.actions[index] = nullptr;
    _garbage = true;
    action->stop();
    collectGarbage();
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    // An action that was never run has no original target, so the lookup fails and the call does
    // nothing.
    Node* target = action->getOriginalTarget();
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        return;
    }
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] == action) {
            removeAt(*entry, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        return;
    }
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            // Only the first match is removed, and returning at once avoids using an entry that
            // may be gone.
            removeAt(*entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        return;
    }
    ++_updateDepth;  // keep slots in place (and the entry alive) while the loop runs
    // The size is read again on each pass, so an action with this tag that a stop() adds to the
    // entry is removed too.
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            removeAt(*entry, i);
        }
    }
    --_updateDepth;
    collectGarbage();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetEntry* entry = findEntry(target);
    if (!entry) {
        return;
    }
    // Detach the entry first: stop() hooks may run actions on this target again, which
    // then start a fresh entry.
    entry->dead = true;
    _entriesByTarget.erase(target);
    _garbage = true;
    std::vector<RefPtr<Action>> actions;
    actions.swap(entry->actions);
    ++_updateDepth;  // keep the entry (and its target reference) until the loop is done
    for (auto& action : actions) {
        if (action) {
            action->stop();
        }
    }
    --_updateDepth;
    collectGarbage();
}

void ActionManager::removeAllActions() {
    // Works from a copy of the targets because each removal can change _entries.
    std::vector<Node*> targets;
    for (const auto& entry : _entries) {
        if (!entry->dead) {
            targets.push_back(entry->target);
        }
    }
    for (Node* target : targets) {
        removeAllActionsFromTarget(target);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const TargetEntry* entry = findEntry(target);
    if (!entry) {
        return nullptr;
    }
    for (const auto& action : entry->actions) {
        if (action && action->getTag() == tag) {
            return action;
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetEntry* entry = findEntry(target);
    return entry ? entry->liveCount() : 0;
}

size_t ActionManager::getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const {
    const TargetEntry* entry = findEntry(target);
    if (!entry) {
        return 0;
    }
    return static_cast<size_t>(
        std::count_if(entry->actions.begin(), entry->actions.end(),
                      [tag](const auto& a) { return a != nullptr && a->getTag() == tag; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t total = 0;
    for (const auto& entry : _entries) {
        if (!entry->dead) {
            total += entry->liveCount();
        }
    }
    return total;
}

void ActionManager::pauseTarget(Node* target) {
    // Without an entry there is nothing to mark, so pausing a target that has no actions has no
    // effect on actions added later.
    if (TargetEntry* entry = findEntry(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* entry = findEntry(target)) {
        entry->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const TargetEntry* entry = findEntry(target);
    return entry && entry->paused;
}

void ActionManager::update(float dt) {
    ++_updateDepth;
    // The count is taken once, so targets added during this frame wait for the next. Indexing
    // stays valid when _entries grows, and the entries themselves do not move because they are
    // held by pointer.
    const size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        TargetEntry& entry = *_entries[i];
        if (!entry.dead && !entry.paused) {
            stepTarget(entry, dt);
        }
    }
    --_updateDepth;
    collectGarbage();
}

void ActionManager::stepTarget(TargetEntry& entry, float dt) {
    const size_t count = entry.actions.size();
    // dead and paused are tested before each action, since the previous one may have removed or
    // paused everything on this target. Actions added meanwhile lie beyond count and start next
    // frame.
    for (size_t i = 0; i < count && !entry.dead && !entry.paused; ++i) {
        RefPtr<Action> action = entry.actions[i];  // survives removal from inside its step
        if (!action) {
            continue;
        }
        action->step(dt);
        // dead must be tested before the slot is read: removeAllActionsFromTarget swaps the list
        // out, leaving no slot at i. The comparison skips an action that was already removed, and
        // so stopped, during its own step.
        if (action->isDone() && !entry.dead && entry.actions[i] == action) {
            entry.actions[i] = nullptr;
            _garbage = true;
            action->stop();
        }
    }
}

void ActionManager::collectGarbage() {
    if (_updateDepth > 0 || !_garbage) {
        return;
    }
    // Cleared before any release, so a removal triggered by a destructor can set it again and run
    // its own collection.
    _garbage = false;
    // Dropping an entry releases its target, whose destructor may come back here: take the
    // dropped entries out first and let them go after the lists are consistent.
    std::vector<std::unique_ptr<TargetEntry>> dropped;
    for (auto& entry : _entries) {
        std::erase_if(entry->actions, [](const auto& a) { return a == nullptr; });
        // An entry left without actions is retired along with its paused flag, and the next
        // addAction for that target starts a new one.
        if (!entry->dead && entry->actions.empty()) {
            entry->dead = true;
            _entriesByTarget.erase(entry->target.get());
        }
        if (entry->dead) {
            dropped.push_back(std::move(entry));
        }
    }
    // Moving an entry into dropped left a null pointer behind, which is what this erases.
    std::erase_if(_entries, [](const auto& e) { return e == nullptr; });
    dropped.clear();
}

}  // namespace engine
