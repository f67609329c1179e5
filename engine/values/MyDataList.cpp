/*
 * Keeps a singly linked list of MyDataNode with head and tail pointers for appending at the end;
 * when built as owner, clear() and the destructor delete every node.
 */
#include <scrivcore/MyDataList.h>

MyDataNode::~MyDataNode()
{
    next_ = nullptr;
    value_.Clear();
}

void MyDataNode::setValue(const char16_t* text, TVARTYPE type)
{
    value_.Clear();
    if (text)
        value_ = text;
    (void)value_.ChangeType(type); // a text that does not convert stays a string
}

MyDataList::MyDataList(bool ownsNodes) : ownsNodes_(ownsNodes) {}

MyDataList::~MyDataList()
{
    clear();
}

void MyDataList::clear()
{
    if (ownsNodes_) {
        MyDataNode* node = head_;
        while (node) {
            MyDataNode* next = node->getNextNode();
            delete node;
            node = next;
        }
    }
    head_ = nullptr;
    tail_ = nullptr;
    runManager_ = nullptr;
}

void MyDataList::appendNode(MyDataNode* node)
{
    // Does nothing for a null node, or when just one of head_ and tail_ is set.
    if (!node || (head_ == nullptr) != (tail_ == nullptr))
        return;
    node->setNextNode(nullptr);
    if (tail_)
        tail_->setNextNode(node);
    else
        head_ = node;
    tail_ = node;
}
