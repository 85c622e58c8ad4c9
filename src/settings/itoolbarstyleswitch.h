#pragma once

// The polling toolbar's two skins, switched at once when the toolbar size is
// saved in the course settings. Main thread only.
class IToolbarStyleSwitch
{
public:
    virtual ~IToolbarStyleSwitch() = default;
    // The toolbar and its panels to the small skin and style sheet.
    virtual void switchSmallStyle() = 0;
    // The toolbar and its panels to the normal, large skin and style sheet.
    virtual void switchNormalStyle() = 0;
};
