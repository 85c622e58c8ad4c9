#pragma once

#include "reports/exportcustomization.h"

class UploadSessionData;

// The upload's options: the export's choices (each session or aggregated,
// which points) with the upload's texts; Upload has the session choice build
// the score tables and start the run, Back reopens the session choice.
// Main thread only.
class UploadCustomization : public ExportCustomization
{
    Q_OBJECT
public:
    UploadCustomization(UploadSessionData *parent, ActionList *actions, int entryMode, int pointsMode,
                        QWidget *gradebook);

public slots:
    void uploadButtonClicked() { exportButtonClicked(); }

protected:
    void retranslate() override;
};
