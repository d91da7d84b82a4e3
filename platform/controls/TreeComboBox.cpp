/*
 * A combo box whose items live in a QStandardItemModel and whose drop-down is a QTreeView over
 * that model. The node helpers work only on top-level rows. indexOfNode gives -1 for null, for a
 * child, or for an item of another model, and the lookups built on it then return nullptr or do
 * nothing. showPopup asks the dropDown receivers first and records whether the tree actually
 * opened.
 */
#include "TreeComboBox.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>

TAdvTreeComboBox::TAdvTreeComboBox(QWidget *parent)
    : QComboBox(parent), m_model(new QStandardItemModel(this)), m_tree(new QTreeView(this))
{
    setModel(m_model);
    m_tree->setHeaderHidden(true);
    // Without root decoration, top-level rows sit flush, like the items of a plain combo list.
    m_tree->setRootIsDecorated(false);
    m_tree->setItemsExpandable(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    setView(m_tree);
}

QStandardItem *TAdvTreeComboBox::addNode(const QString &text)
{
    auto *item = new QStandardItem(text);
    // Not editable, so the drop-down cannot rename a node.
    item->setEditable(false);
    m_model->appendRow(item);
    return item;
}

QStandardItem *TAdvTreeComboBox::insertNode(int index, const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    m_model->insertRow(index, item);
    return item;
}

QStandardItem *TAdvTreeComboBox::topNode(int index) const
{
    if (index < 0 || index >= m_model->rowCount())
        return nullptr;
    return m_model->item(index);
}

QStandardItem *TAdvTreeComboBox::nextSibling(const QStandardItem *node) const
{
    const int index = indexOfNode(node);
    // For the last node this asks for topNode(count), which is out of range and yields nullptr.
    return index < 0 ? nullptr : topNode(index + 1);
}

int TAdvTreeComboBox::nodeCount() const
{
    return m_model->rowCount();
}

int TAdvTreeComboBox::indexOfNode(const QStandardItem *node) const
{
    // The model check keeps an item from another model from reporting its row as an index here.
    if (!node || node->model() != m_model || node->parent())
        return -1;
    return node->row();
}

void TAdvTreeComboBox::deleteNode(QStandardItem *node)
{
    const int index = indexOfNode(node);
    if (index >= 0)
        m_model->removeRow(index);
}

void TAdvTreeComboBox::makeNodeVisible(QStandardItem *node)
{
    if (!node || node->model() != m_model)
        return;
    // Expands from the nearest parent up to the root, because any collapsed ancestor would hide
    // the node.
    for (QStandardItem *p = node->parent(); p; p = p->parent())
        m_tree->expand(p->index());
    m_tree->scrollTo(node->index(), QAbstractItemView::EnsureVisible);
}

void TAdvTreeComboBox::showPopup()
{
    bool accept = true;
    // accept is passed by reference, so a directly connected receiver can clear it before the
    // popup opens.
    emit dropDown(this, accept);
    if (!accept)
        return;
    QComboBox::showPopup();
    // Set only after the base call, so it stays false when a receiver refused the drop-down.
    m_droppedDown = true;
}

void TAdvTreeComboBox::hidePopup()
{
    QComboBox::hidePopup();
    m_droppedDown = false;
}
