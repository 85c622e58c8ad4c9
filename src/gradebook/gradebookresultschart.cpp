/*
 * Builds a small dialog with a centred picture label above a Close button. The picture is read
 * once, in the constructor, and the widgets belong to the dialog as their parent.
 */
#include "gradebook/gradebookresultschart.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

GradebookResultsChart::GradebookResultsChart(const QString &path, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("GradebookResultsChart"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(420, 424);
    setMaximumHeight(424);
    setWindowTitle(tr("View Chart"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    m_imageLabel = new QLabel(this);
    m_imageLabel->setObjectName(QStringLiteral("imageLabel"));
    m_imageLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_imageLabel->setMinimumSize(0, 0);
    m_imageLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_imageLabel);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setMaximumHeight(32);
    layout->addWidget(m_buttonBox);

    const QPixmap picture(path);
    // A null pixmap means the file is absent or not a readable image; the dialog still opens and
    // can be closed.
    if (!picture.isNull())
        m_imageLabel->setPixmap(picture);
    // Close has the reject role in Qt, so a click on it arrives as rejected(), the connection
    // below.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &QDialog::close);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &QDialog::close);
}
