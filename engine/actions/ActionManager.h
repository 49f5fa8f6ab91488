#pragma once

// Runs every action, per target, once per frame (the scheduler calls update before any
// other update). Targets are visited in the order they first got an action, and a target's
// actions in the order they were run, so call-backs happen in a reproducible order.
//
// The manager retains a running action and its target. An action object runs on one target
// at a time: clone() it to run the same animation on another node. Actions and targets may be added
// and removed from inside an action's step or call-back: a removed action is never stepped again,
// and an action added during an update is first stepped by the next one.

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // The first action with the tag.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActionsInTargetByTag(const Node* target, int tag) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct TargetEntry;

    TargetEntry* findEntry(const Node* target) const;
    void removeAt(TargetEntry& entry, size_t index);
    void stepTarget(TargetEntry& entry, float dt);
    void collectGarbage();

    std::vector<std::unique_ptr<TargetEntry>> _entries;
    std::unordered_map<const Node*, TargetEntry*> _entriesByTarget;
    int _updateDepth = 0;
    bool _garbage = false;
};

}  // namespace engine
