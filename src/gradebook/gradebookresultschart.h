#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;

// Shows one picture of a stored session (a question's screenshot or its
// results chart) at its own size; a missing picture leaves the label empty.
class GradebookResultsChart : public QDialog
{
    Q_OBJECT
public:
    GradebookResultsChart(const QString &path, QWidget *parent = nullptr);

    QLabel *imageLabel() const { return m_imageLabel; }

private:
    QLabel *m_imageLabel;
    QDialogButtonBox *m_buttonBox;
};
