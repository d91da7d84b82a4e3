/*
 * Keeps the index-field combos in step with the area list. BuildIndexFieldGrid writes one grid row
 * and one combo per field, and each combo starts with the placeholder node. The add, insert,
 * rename and remove methods repeat each change of the area list in every combo, so that node n
 * keeps standing for list entry n - 1. The combos are found again by object name through the owner
 * window; no list of them is kept.
 */
#include "IndexFieldGrid.h"

#include "StringGrid.h"
#include "TreeComboBox.h"
#include "U_misc.h"

#include <QStandardItem>
#include <QWidget>

IndexFieldGrid::IndexFieldGrid(TStringGrid &grid, QWidget &owner) : m_grid(grid), m_owner(owner) {}

QString IndexFieldGrid::comboName(int k)
{
    return ComboNamePrefix + QString::number(k);
}

void IndexFieldGrid::BuildIndexFieldGrid(const QStringList &fieldNames, int fieldCount)
{
    // A negative field count builds no field rows. Row 0 gets no field.
    const int count = qMax(0, fieldCount);
    m_grid.setRowCount(count + 1);
    for (int k = 0; k < count; ++k) {
        // Column 0 of row k + 1 gets the name. Indexes past the end of fieldNames give an empty
        // name.
        m_grid.setCells(0, k + 1, fieldNames.value(k));
        CreateIndexFieldCombo(k);
    }
}

TAdvTreeComboBox *IndexFieldGrid::CreateIndexFieldCombo(int k)
{
    // The combo lives on the grid's cell area so that it scrolls with its row;
    // its name is what ties it to the field.
    auto *combo = new TAdvTreeComboBox(m_grid.viewport());
    combo->setObjectName(comboName(k));
    const int height = ComboHeight;
    // The combo of field k sits at y = 25 k + 25. For example, field 2 sits at y 75.
    combo->setGeometry(ComboLeft, k * height + 25, ComboWidth, height);
    combo->addNode(NoAreaNodeText);
    combo->setSelection(0);
    combo->setToolTip(QStringLiteral("Der Barcode-Bereich, aus dem dieses Indexfeld gefüllt wird."));
    QObject::connect(combo, &TAdvTreeComboBox::dropDown, &IndexFieldGrid::IndexFieldComboDropDown);
    combo->show();
    return combo;
}

TAdvTreeComboBox *IndexFieldGrid::comboOf(int k) const
{
    // findChild searches recursively, so it reaches the combo inside the grid's viewport.
    return m_owner.findChild<TAdvTreeComboBox *>(comboName(k));
}

QList<TAdvTreeComboBox *> IndexFieldGrid::combos() const
{
    // Any tree combo below the owner counts here, whatever its name.
    return m_owner.findChildren<TAdvTreeComboBox *>();
}

void IndexFieldGrid::FillComboWithAreas(TAdvTreeComboBox *combo, const QStringList &areaNames)
{
    if (!combo)
        return;
    for (const QString &name : areaNames)
        combo->addNode(name);
}

QStandardItem *IndexFieldGrid::FindAreaNode(const TAdvTreeComboBox *combo, int areaNumber)
{
    if (!combo)
        return nullptr;
    // Node 0 is the placeholder, so areaNumber steps lead to area areaNumber. For example, 2 gives
    // the third top node, and a number past the last node gives nullptr.
    QStandardItem *node = combo->topNode(0);
    for (int i = 0; i < areaNumber && node; ++i)
        node = combo->nextSibling(node);
    return node;
}

void IndexFieldGrid::SelectAreaInCombo(TAdvTreeComboBox *combo, int areaNumber)
{
    // A number of 0 or less leaves the current choice as it is.
    if (!combo || areaNumber <= 0)
        return;
    if (QStandardItem *node = FindAreaNode(combo, areaNumber))
        combo->setSelection(combo->indexOfNode(node));
}

int IndexFieldGrid::AreaNumberOf(const TAdvTreeComboBox *combo)
{
    // Gives 0 when the placeholder is chosen and -1 when there is no combo.
    return combo ? combo->indexOfNode(combo->selectedNode()) : -1;
}

void IndexFieldGrid::AddAreaToCombos(const QString &name)
{
    for (TAdvTreeComboBox *combo : combos())
        combo->addNode(name);
}

void IndexFieldGrid::InsertAreaIntoCombos(int index, const QString &name)
{
    // The + 1 skips the placeholder, so list index 0 becomes node 1.
    for (TAdvTreeComboBox *combo : combos())
        combo->insertNode(index + 1, name);
}

void IndexFieldGrid::RenameAreaInCombos(int index, const QString &name)
{
    // A negative index would reach the placeholder, which keeps its text.
    if (index < 0)
        return;
    for (TAdvTreeComboBox *combo : combos()) {
        if (QStandardItem *node = FindAreaNode(combo, index + 1))
            node->setText(name);
        combo->setSelection(combo->Selection());
    }
}

void IndexFieldGrid::RemoveAreaFromCombos(int index)
{
    // The placeholder is never removed: it is the "no area" choice.
    if (index < 0)
        return;
    for (TAdvTreeComboBox *combo : combos()) {
        QStandardItem *node = FindAreaNode(combo, index + 1);
        if (!node)
            continue;
        // A combo that had the removed area chosen falls back to the placeholder before the node
        // is deleted.
        if (combo->selectedNode() == node)
            combo->setSelection(0);
        combo->deleteNode(node);
    }
}

void IndexFieldGrid::FitIndexFieldCombos()
{
    // Rows run from 1 to the row count. The last row has no combo (rows are fields plus one), so
    // comboOf gives nullptr there and that row is skipped. Each combo is made as wide as column 1
    // plus 2.
    for (int r = 1; r <= m_grid.RowCount(); ++r) {
        if (TAdvTreeComboBox *combo = comboOf(r - 1))
            combo->resize(m_grid.ColWidths(1) + 2, combo->height());
    }
}

void IndexFieldGrid::IndexFieldComboDropDown(TAdvTreeComboBox *sender, bool &accept)
{
    // The drop-down is always allowed, and it scrolls the chosen node into view.
    accept = true;
    if (!sender)
        return;
    if (QStandardItem *node = sender->selectedNode())
        sender->makeNodeVisible(node);
}
