#pragma once

#include <scrivcore/Export.h>
#include <scrivcore/TValue.h>

// One call argument: a value and the link to the next argument.
class SCRIVCORE_API MyDataNode {
public:
    MyDataNode() = default;
    MyDataNode(const MyDataNode&) = delete;
    MyDataNode& operator=(const MyDataNode&) = delete;
    ~MyDataNode();

    // Stores a copy of the text and converts it to the type; a text that
    // cannot be converted stays a string.
    void setValue(const char16_t* text, TVARTYPE type);
    TValue* getData() { return &value_; }
    void setNextNode(MyDataNode* node) { next_ = node; }
    MyDataNode* getNextNode() const { return next_; }

private:
    TValue value_;
    MyDataNode* next_ = nullptr;
};

// A singly linked list of call arguments, handed by hosts to a run
// manager. An owning list deletes its nodes when cleared.
class SCRIVCORE_API MyDataList {
public:
    explicit MyDataList(bool ownsNodes = true);
    MyDataList(const MyDataList&) = delete;
    MyDataList& operator=(const MyDataList&) = delete;
    ~MyDataList();

    void clear();
    // Appends at the tail. Ignores a null node and a list whose head and
    // tail disagree.
    void appendNode(MyDataNode* node);
    MyDataNode* getListHead() const { return head_; }
    MyDataNode* getListEnd() const { return tail_; }
    void setRunManager(void* runManager) { runManager_ = runManager; }
    void* getRunManager() const { return runManager_; }
    bool ownsNodes() const { return ownsNodes_; }

private:
    MyDataNode* head_ = nullptr;
    MyDataNode* tail_ = nullptr;
    bool ownsNodes_ = true;
    void* runManager_ = nullptr;
};
