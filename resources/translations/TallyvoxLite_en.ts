<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>AboutApp</name>
    <message>
        <source>Tallyvox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copyright © Norvane. All rights reserved.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 for %2
Version %3, Build %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;a href=&apos;%1&apos;&gt;%2&lt;/a&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Simulated base station: no USB base is used.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No web browser could be opened for this address:
%1
Please open it in a browser yourself.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ActionList</name>
    <message>
        <source>&amp;Start/Stop Polling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start/Stop polling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show/Hide &amp;Chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show/Hide results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Loan Clicker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Anonymous Polling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Right</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrease timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Horizontal bars</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select next &amp;answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Course Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change selected course settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Minimize Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scan selected frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M&amp;aximize Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>M&amp;inimize Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop&amp;watch mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Close Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add a new course...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll Call Registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Separator</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active Session Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync web registrations.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync Roster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync roster.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import roster file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync Scores</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync scores.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload Scores</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload Scores.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reports</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate spreadsheet reports, choosing from a list of available summaries.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export session data to a CSV file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Summary.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Scoring.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ActiveSessionStatistics</name>
    <message>
        <source>Active Session Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Losses of Votes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vote Lost Between Sequence Numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Counted Votes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Received Votes after Polling Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Received Votes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Received Vote History File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AddClickerID</name>
    <message>
        <source>Add Clicker ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add new Remote or Mobivox ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Tallyvox remote ID or Mobivox ID entered is invalid. Please check your entry and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate Mobivox Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Mobivox ID entered is registered to another user. Please check your Mobivox ID and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duplicate Tallyvox Remote Entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Tallyvox remote ID entered is registered to another user. Please check your Tallyvox remote ID and try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>AllCoursesMobivoxSettings</name>
    <message>
        <source>Manage Tallyvox Courses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can disable your other Mobivox courses from this list. Other changes, including enabling Mobivox, must be done from the Course Settings window for that course.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other Mobivox courses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disable Course(s)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>BaseDisplayPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiple choice display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the percentage of votes for each answer choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the number of votes for each answer choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the percentage and number of votes for each answer choice (alternating)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Alternate the display every</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numeric response display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the top</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>responses and update the display every</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the percentage of votes for each response</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show the number of votes for each response</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short answer display</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChartContainer</name>
    <message>
        <source>Results Chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Votes: 0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Votes: %n</source>
        <translation>
            <numerusform>Vote: %n</numerusform>
            <numerusform>Votes: %n</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ChartPage</name>
    <message>
        <source>Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[None]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Characters</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of bins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Histogram</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bar Chart - Vertical</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bar Chart - Horizontal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mean = %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Std dev = %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ChartWebKit</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ClsRegistrationDownload</name>
    <message>
        <source>not a remote or Mobivox ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the web voting service gave no registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the lookup page sent an unusable address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the lookup page sent it from a secure to an insecure address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the reply was too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many redirects</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many forwarding pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the lookup page did not send its reply in time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the reply could not be decompressed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CorrectAnswersDialog</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select all the student responses that are correct.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correct Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Apply</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Other</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ Other Response ]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CourseModel</name>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create course sub-folders.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>CreateCourseDialog</name>
    <message>
        <source>Course Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This name does not need to match the official course name in your LMS.
You can always change your Course Name later in Course Settings.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a New Course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course name cannot be blank.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Course name is too long (max %n characters).</source>
        <translation>
            <numerusform>Course name is too long (max %n character).</numerusform>
            <numerusform>Course name is too long (max %n characters).</numerusform>
        </translation>
    </message>
    <message>
        <source>Course already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course name must be a plain folder name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The course could not be created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create course folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save roster file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to create course sub-folders.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DLExportData</name>
    <message>
        <source>Unreadable record</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DLSessionSummary</name>
    <message>
        <source>Session %1: no such session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, question %2: the record gives the question no number; its picture is left out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, question %2: %3 is not a picture file of the course&apos;s Images folder; it is left out</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Error</name>
    <message>
        <source>Please change your tallyvox folder location or check with your system administrator.&lt;br /&gt;Tallyvox must now close.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please change your tallyvox folder location or check with your system administrator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Chances are that:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>you do not have permission to write to the disk,</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>or the disk is full.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course folder: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportCustomization</name>
    <message>
        <source>Export Session Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customize your exported data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected Session(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each session is a separate entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Aggregate sessions together as a single entry</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points Exported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Performance points only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Participation points only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Both performance points and participation points
as separate entries</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ExportSessionData</name>
    <message>
        <source>Save Export File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Csv Files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Session Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select session(s) to export.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Roster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No session data to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No session selected to export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is no roster file present for the LMS selected in settings. Please check your settings to ensure you have selected the correct LMS. To manually import your roster, select Import Roster. Click OK to close this window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>FreqAlertMessage</name>
    <message>
        <source>Base Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;!DOCTYPE HTML PUBLIC &quot;-//W3C//DTD HTML 4.0//EN&quot; &quot;http://www.w3.org/TR/REC-html40/strict.dtd&quot;&gt;
&lt;html&gt;&lt;head&gt;&lt;meta name=&quot;qrichtext&quot; content=&quot;1&quot; /&gt;&lt;style type=&quot;text/css&quot;&gt;
p, li { white-space: pre-wrap; }
&lt;/style&gt;&lt;/head&gt;&lt;body style=&quot; font-family:&apos;Lucida Grande&apos;; font-size:15pt; font-weight:400; font-style:normal;&quot;&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;  Base frequency code is:&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;                        &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-size:72pt; font-weight:600; color:#00aaff;&quot;&gt;%1&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; -qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;  1. Press and hold your &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-weight:600;&quot;&gt;POWER&lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt; button&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;      down for 2 seconds.&lt;/span&gt;&lt;/p&gt;
&lt;p style=&quot; -qt-paragraph-type:empty; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;br /&gt;&lt;/p&gt;
&lt;p style=&quot; margin-top:0px; margin-bottom:0px; margin-left:0px; margin-right:0px; -qt-block-indent:0; text-indent:0px;&quot;&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;  2. Press &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-weight:600;&quot;&gt;%2&lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt;&quot;&gt;, then &lt;/span&gt;&lt;span style=&quot; font-family:&apos;MS Shell Dlg 2&apos;; font-size:14pt; font-weight:600;&quot;&gt;%3.&lt;/span&gt;&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warn again on next question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auto-closes in</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GeneralPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instructor Remote ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Eight character code on the back of remote</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is not a valid remote ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Welcome Message:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Displayed on student Tallyvox 2 remotes on power up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Frequency code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subfrequency Code 1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subfrequency Code 2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When the frequency code is not set to default value AA, show an alert message:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>until manually closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for 30 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for 15 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>for 5 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not at all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Regional Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose Language:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show language selection at start-up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This is an invalid Remote ID.
Please enter a valid Remote ID or leave this field blank.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Plug the base in ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for nearby bases ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selected frequency works properly</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning: this frequency is used by another device.
 Please change sub-frequencies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course name cannot be empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The course cannot be renamed during a class session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course name is too long</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course name must be a plain folder name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The course already exists</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error renaming course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course successfully renamed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course successfully renamed. Error on server</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GradebookFigures</name>
    <message>
        <source>Unreadable record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ab</source>
        <comment>absent: no vote in the session</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View</source>
        <comment>opens the session&apos;s review</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Possible Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Average %</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GradebookResultsChart</name>
    <message>
        <source>View Chart</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GradebookWindow</name>
    <message>
        <source>There is no roster file present for the LMS selected in settings. Please check your settings to ensure you have selected the correct LMS. To manually import your roster, select Import Roster. Click OK to close this window.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MainWindow</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Gradebook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start New Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tallyvox Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loan Clicker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course
Average</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course
Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Performance
Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Participation
Total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gradebook Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Gradebook has not been set up yet. Do you want to set up your Gradebook now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gradebook Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Roster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UserGuide.pdf</source>
        <extracomment>User guide filename</extracomment>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>HttpCommunication</name>
    <message>
        <source>Operation canceled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not sent again to %1: the request was cancelled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The reply from %1 was larger than %2 MiB and was refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection to %1 timed out: no complete reply within %2 s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The compressed reply from %1 could not be decompressed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection to %1 closed before the whole reply arrived</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error transferring %1 - server replied: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection to %1 timed out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connection to %1 closed before any reply arrived</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The final answer from %1 was lost after an informational answer (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No answer from %1 came before the cancel ended the wait</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The proxy %1 could not be reached, or closed the connection without answering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The answer from %1 was lost: its connection still carried the answer to an earlier request</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IRoster</name>
    <message>
        <source>not of the form &quot;Surname, First (ID)&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a quoted field is not closed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fewer than three fields</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no student ID</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>IUpdater</name>
    <message>
        <source>The current version cannot be archived: the folder %1 and the %2 folders beside it named like it are in the way. Move some of them out of the folder %3, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 cannot be made in the working folder; the update was not installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 is in the way of the archive of the current version, or cannot be made; the update was not installed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>InstallLock</name>
    <message>
        <source>The update cannot begin: the lock file %1 cannot be made in the working folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update cannot begin: another installation is under way in this folder on this computer (the lock file %1). Wait until it has ended, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update cannot begin: the lock file %1 says that the computer %2 is installing an update into this folder, and it has not been refreshed for %3 minutes. If no update is being installed on %2, try again and clear the lock.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update cannot begin: the lock file %1 says that the computer %2 is installing an update into this folder (refreshed %3 minutes ago). Wait until it has ended, then try again. Should that computer have stopped during the installation, the lock can be cleared once it has not been refreshed for %4 minutes.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The lock file %1 says that the computer %2 is installing an update into this folder, but it has not been refreshed for %3 minutes, longer than any installation takes: that installation has most likely stopped.

Clear the lock and go on with this update? Clear it only if no update is being installed on %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a pipe, a socket or a device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update cannot begin: %1 in the working folder is not a lock file but %2, which no installation makes. Remove it, then try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LCDScreenMessage</name>
    <message>
        <source>No votes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%2 %1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%2 %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LMS</name>
    <message>
        <source>Blackboard is configured to use SSO. Contact your Blackboard administrator for assistance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Blackboard credentials you entered were not recognized. Please check your credentials and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Blackboard course id was not recognized. Please check your course exists in blackboard and try again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blackboard refused the request (%1). Contact your Blackboard administrator for assistance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was an error validating the Authentication token, Please verify that the token is still valid and you are enrolled as a Teacher in at least one course in Canvas.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Username or Security Key combination entered does not match the Username or Security Key combination in Canvas.  Please try again by entering valid login credentials.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server returned the following error: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Canvas server sent more pages than expected (over %1). Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Canvas server pointed to a next page on another server. Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The roster was downloaded, but the remote registrations could not be read from the server. The registrations of this course were left as they were.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 scores had been sent when the upload stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the assignment &quot;%1&quot; was not confirmed by the server; no score was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading Tallyvox remote registrations from server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Possible Points in LMS:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, Possible points uploaded: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LMS Score: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tallyvox score: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Syncing assignments with Canvas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Of </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Desire2Learn server sent more pages than expected (over %1). Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the grade item &quot;%1&quot; was not confirmed by the server; no score was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Desire2Learn sign-in could not start: port %1 on this computer is used by another program. Please close that program and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The web browser could not be opened for the Desire2Learn sign-in.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Desire2Learn sign-in was not completed in time. Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Desire2Learn sign-in was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desire2Learn did not send a user id and key. Please sign in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A Desire2Learn sign-in is already waiting for the browser.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No student enrollment found in the roster.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Username is required and cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password is required and cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SSO Key is required and cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student(s) not enrolled in LMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploaded score less than existing score in LMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploaded points possible less than existing points possible in LMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generic Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No data found to upload.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No roster found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LMS sent a reply that could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LMS server could not be reached. Please check the LMS URL and your connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LMS server&apos;s certificate was refused (%1), so nothing was sent to it. Please check the LMS URL or ask the LMS administrator about the server&apos;s certificate.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LMS address redirects to %1. Please enter that address as the LMS URL and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LMS sent a reply larger than %1 MiB. It was refused and nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LMS server did not answer over a secure connection (https). Please check the LMS URL: the server may only speak plain http.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LMS server closed the connection before its whole reply arrived. Please try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LMS server did not send its whole reply in time. Please try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LMS server refused the request (%1). Please try again later.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Tallyvox integrate plug-in is not deployed on this LMS server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This LMS server is configured to use single sign-on. Please check your SSO settings and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server is not responding and has timed out. Please check your entries and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The key entered does not match the shared key on the LMS. Please check your entry and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The login credentials entered are not valid. Please check your entries and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The server you have specified requires SSL encryption. Please update the URL to use https or specify a different server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The login credentials you entered were not recognized. Please check your entries and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter authentication token.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not sent</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unconfirmed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grade item created</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the score of student %1 in the assignment &quot;%2&quot; was not confirmed by the server (its answer was no submission); no more scores were sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LMS sent a list with an item larger than %1 MiB. It was refused and nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The proxy server refused the user name and password set for it, so nothing was sent to the LMS. Please check the proxy&apos;s user name and password and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The proxy server asks for a user name and password, and none are set for it, so nothing was sent to the LMS. Please set the proxy&apos;s user name and password and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The proxy server %1 kept asking for its user name and password again, though it had accepted them, so the upload was stopped and the proxy&apos;s account not named again. Please try again later; if it happens again, ask whoever runs the proxy.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The proxy server %1 could not be reached, or did not let the connection through to the LMS. Please check the proxy settings and your connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LMSLogin</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log in to your learning management system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LMS Username:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LMS Password:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Security Key:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/sso&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; text-decoration: underline; color:#0000ff;&quot;&gt;What is this?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save my credentials and automatically log me in to my LMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning Management System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Password, Single Sign On Enabled.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LMSRegistrationPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning management system (LMS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>If you download your roster from an LMS, select that LMS from the list below. Otherwise, select the General (No LMS) option from the list.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roster Source:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General (No LMS)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ANGEL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blackboard Learn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canvas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Desire2Learn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Moodle</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sakai</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the course to sync your Tallyvox gradebook roster and scores:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LMS Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LMS Course:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[No Course Selected]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Locally-hosted registration database</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Server URL:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave this field blank unless otherwise directed by your campus administrator.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roster File Not Found</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning Management System</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LMSSelectCourse</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select your course:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log Out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning Management System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a course and try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LeftBar</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Maximize toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Minimize toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close toolbar</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ListSessions</name>
    <message>
        <source>Report Session Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select session(s) to report.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No session data to report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No session selected to report</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LmsLoginBB_WhatIsThis</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To find your security key, log into your campus Blackboard server and click the &amp;quot;Tallyvox Instructor Tools&amp;quot; link in the &amp;quot;Course Tools&amp;quot; panel.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy the key from Blackboard and paste it into Tallyvox. </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LmsLoginCanvas</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log in to your learning management system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LMS Username:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/username&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: underline;&quot;&gt;What is this?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Auth. Token</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/token&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: underline;&quot;&gt;What is this?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/token&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: none;&quot;&gt;Reset Token&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Security Key:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;p&gt;&lt;a href=&quot;https://support.tallyvox.example/sso&quot;&gt;&lt;span style=&quot; font-family:&apos;Arial,sans-serif&apos;; font-size:13px; color:#0000ff; text-decoration: underline;&quot;&gt;What is this?&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save my credentials and automatically log me in to my LMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning Management System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The first time you use Tallyvox integrate, you must enter an authentication token from Canvas. Log into Canvas, choose your course, click on Tallyvox, then Tallyvox Authentication Token and follow the instructions to generate the token. Copy and paste this token into the integrate login screen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your login ID is the e-mail address you have associated with your Canvas account.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To create or find your security key, log into your Canvas account, select your course and click &quot;Tallyvox&quot; from the left navigation.  Next, choose &quot;Tallyvox Security Key&quot; to create your security key.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LmsLoginCanvas_WhatIsThis</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To find your security key, log into your campus Sakai server and go to the Tallyvox section for your course. Click the &amp;quot;SSO Security Key&amp;quot; link in the page header to navigate to the page with your key.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Copy the key from Sakai and paste it into Tallyvox.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LmsLoginD2L</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log in to your learning management system</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Open your default browser and log into D2L using your D2L credentials before clicking &amp;quot;Login&amp;quot; below. &lt;/p&gt;&lt;p&gt;&lt;br/&gt;NOTE: if “Save my credentials and automatically log me into my LMS” is checked below, your D2L credentials can be saved after your first time using integrate wizard. Do not check this option if you wish to enter  your D2L credentials each time you use integrate wizard.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save my credentials and automatically log me in to my LMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Learning Management System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log In</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open your default browser and log into D2L using your D2L credentials before clicking &quot;Login&quot; below.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LmsLoginDialogs</name>
    <message>
        <source>No course was found in your LMS.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your LMS lists no course that you teach. Check your LMS account, then log in again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course not found in LMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Previously selected course was not found in LMS</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LmsLoginMoodle_WhatIsThis</name>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;To find your security key, log in to your campus Moodle server and look for the Tallyvox block on your home page. Click the &amp;quot;Single Sign-On Security Key&amp;quot; link to navigate to the page with your key.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Copy the key from Moodle and paste it into Tallyvox.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LmsSignOnHelp</name>
    <message>
        <source>Learning Management System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>How to find your Single Sign-On security key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>LoanClicker</name>
    <message>
        <source>Loan Clicker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>8-character code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Temporary (session)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session must be active.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permanent (term)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Set the frequency code on the 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> remote to transmit the remote 
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> ID directly to this field.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The remote ID you entered is already assigned to the selected student:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There are no changes to save.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote ID cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must enter a remote ID to assign a clicker.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Remote ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must enter a valid remote ID to assign a clicker. Remote IDs only contain characters A-F and 0-9.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No Student selected		</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must select a student to assign a clicker.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Student ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the term.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The student you selected already has a registered remote:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assigning remote #%1 will allow this student to use either remote for %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The remote ID you entered is already assigned to another student:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assigning this remote to %1 will delete the existing registration.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tallyvox base firmware version 6.02</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base firmware up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>hyperLink</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current base frequency: AA</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable Fixed Frequency</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subfrequency Code 1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>D</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subfrequency Code 2:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Gradebook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete the selected course.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start New Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+R</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>About Tallyvox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tallyvox Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>User Guide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Tutorials</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customer Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ctrl+E</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating base firmware. Please wait.<byte value="xd"/>
Warning: DO NOT disconnect the base during<byte value="xd"/>
update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your base firmware update is complete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware update has failed. Your files may be
corrupt. Please unplug the base and plug it back in.
If you continue to receive an error, please remove your
local firmware files to update the firmware from the
Tallyvox server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base not found.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please connect a base and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No network is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A base firmware update is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select Update Firmware to update your</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>base firmware to the latest version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select subfrequency codes 1 and 2 to set the</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>fixed frequency.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Enable fixed frequency successful. 
Please unplug the base and plug it back in 
for changes to take effect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fixed frequency disabled. 
Please unplug the base and plug it back in 
for changes to take effect.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tallyvox base firmware version </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current base frequency: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for update...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The base firmware is being updated.
Please wait until the update is complete before closing.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The frequencies you are using are in conflict with another nearby base.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Do you want to change them?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change Frequencies</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save the selected course.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You are using data from an older version of Tallyvox. Tallyvox needs to format this data from CSV to XML.

If you do not have a copy of your CSV data files, it is advised you click &quot;Stop and Close&quot; below and save a copy of your data files for use in older versions of Tallyvox.

To proceed, click &quot;Convert Files&quot; to convert your data files for use with the latest version of Tallyvox.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Convert Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Stop and Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your data has been converted successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your data conversion was not successful. Please try again. If you are still experiencing difficulty, please visit </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> for assistance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot resume session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The Resume session file is damaged.
A new session will be used.

 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to find a Resume session file.
A new session will be used.

 </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>http://www.tallyvox.com/classroom-clicker-videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>http://www.tallyvox.com/Ruvovozo-Dorezidevu-Support</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>http://www.tallyvox.com/audience-response-system-downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>http://support.tallyvox.com</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UserGuide.pdf</source>
        <comment>User guide filename</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The base firmware cannot be updated because <byte value="xd"/>
the existing base firmware version is not supported. <byte value="xd"/>
Please check the utility requirements and contact <byte value="xd"/>
support for assistance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tallyvox support.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Entering bootloader mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating Tallyvox base main firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating Tallyvox base USB firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware available is the same as the firmware
currently installed on the base.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware available is older than the firmware
currently installed on the base. Click Update Firmware
if you would like to install the older firmware on your
base.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware available is newer than the firmware
currently installed on the base. Click Update Firmware
if you would like to install the newer firmware on your
base.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your base firmware could not be updated. <byte value="xd"/>
Please check your connection and try again. <byte value="xd"/>
If you continue to experience problems, please contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was refused (%1), so nothing was downloaded from it. Please ask your system administrator about the server&apos;s certificate.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server&apos;s address was refused (it does not start with https://), so nothing was downloaded from it. Please ask your system administrator about the server&apos;s address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware was written, but the base now reports
version %2, not %3 as &quot;%1&quot; promised.
These files are not offered again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
&quot;%1&quot; is not named U_BASEU_V….hex.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
&quot;%1&quot; is not named update_v….hex.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware file in the working folder is not used:
&quot;%1&quot; has no second .hex file beside it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
there are %1 .hex files, a pair is two.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
&quot;%1&quot; holds firmware %2, not %3 as its name says.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
both are RF files (update_v….hex).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware files in the working folder are not used:
both are USB files (U_BASEU_V….hex).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The firmware available is older than %1 and cannot
be installed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MobivoxManager</name>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save the web voting account in %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MobivoxPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobivox is the mobile clicker solution that lets students vote using their laptop or smart phone. Check with your IT administrator to be sure that your classroom meets the Wi-Fi requirements to support Mobivox.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>When Mobivox is allowed, students use this registration information to find and join your session with their mobile device.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobivox:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instructor Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[Not Yet Registered]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>School ZIP/Postal Code:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>School Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit Mobivox Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Editing requires an Internet connection to sync with the Mobivox server.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to sync with Mobivox server. Information shown may not be up-to-date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MobivoxSettings</name>
    <message>
        <source>Mobivox Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobivox Registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your Email Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Email Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Confirm Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Middle Initial</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>School ZIP/Postal Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Lookup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>University Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobivox participation in this course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Allowed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Verify that your classroom meets the Wi-Fi requirements</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Students using Mobivox will not see this course in their list of available courses.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobivox participation in your other courses</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View and Manage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Submit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your valid email id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid email Id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your valid email id. Your email id does not match with confirm email</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your password confirmation does not match. Please check your password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instructor&apos;s first name cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your first name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Instructor&apos;s last name cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your last name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Institution Zip/Postal Code cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please enter your zip code and institution name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>University name cannot be blank</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select your university name from the drop down menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobivox Network Connection Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was an error connecting to the network. Check your connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MyQProgressDialog</name>
    <message>
        <source>Loading</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loading student data. Please wait.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>OnlyPollingWarning</name>
    <message>
        <source>Close Polling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please, first close session (toolbar) before editing Mobivox settings.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PackageUnpacker</name>
    <message>
        <source>the folder %1 cannot be opened (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a hard link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a sparse file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an entry without a name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an entry that is not a file, a folder or a link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an absolute name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a name that climbs out of the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a name with a part longer than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a name more than %1 folders deep</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a name too long to be unpacked into %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>only %1 bytes free on the disk while writing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more than %1 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more than %1 folders</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a folder cannot be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a folder cannot be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name cannot be looked at</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file over a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>an earlier entry of the name cannot be replaced</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a folder over a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a folder&apos;s permissions cannot be set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file of %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file cannot be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file cannot be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a link out of the package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a link too long to be followed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the link cannot be made</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the package is not a whole gzip stream: it is damaged, cut short or followed by other bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the package %1 cannot be read (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more than %1 bytes of archive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>more than the %1 of its %2 free files and folders an update may take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 bytes needed on the disk, more than the %2 of its %3 free bytes an update may take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a name that is not UTF-8 text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a link whose target is not UTF-8 text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the package holds no tar archive, or its first header is damaged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the archive is damaged or cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the archive is cut short</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be saved on the disk (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no space left on the disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk quota is used up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the disk or the network share failed to read or write</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file larger than the disk takes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a name longer than the disk takes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many entries in one folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file or folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a name leads through something that is not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name is taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name is a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the name leads through a link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>too many files open</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not enough memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the network share no longer knows the folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file system refused the request</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>system error %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this disk takes its folder %1 for %2, also in the package, as it does not tell capital letters from small ones</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>this disk takes it for %1, also in the package, as it does not tell capital letters from small ones</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PlainHttpWarning</name>
    <message>
        <source>Learning Management System</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The address of your LMS, %1, is not encrypted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your user name, password, access token and security keys would be sent over the network as plain text, where others can read them. Ask your LMS administrator for the address that starts with https://.

Log in over the unencrypted connection anyway?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log In Anyway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PollingPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customize toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toolbar size:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Small</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Normal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The toolbar remembers its last location on the screen.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset location</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polling timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Count up from 0 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polling does not end until manually stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Count down from </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>  (min:sec)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polling ends automatically when time expires or when manually stopped.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PollingStoppedStateWidget</name>
    <message>
        <source>Polling stopped</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>PollingVoteStateWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of received votes for this session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add time to timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Increase vote polling duration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subtract time to timer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Decrease vote polling duration</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Tallyvox is already running. 
Only one instance of Tallyvox can run at a time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An Internal error has occurred. 
Not able to check if multiple instance are used</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The roster &lt;b&gt;%1&lt;/b&gt; was not found. Your course roster will not appear in the Gradebook until the roster file is saved in your Course folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File %1 not found</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QSaveFile</name>
    <message>
        <source>Filename refers to a directory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Existing file %1 is not writable</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RegistrationSync</name>
    <message>
        <source>Student %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The registration service failed %1 lookups in a row, so the synchronization stopped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get student registration for Tallyvox ID %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to get student registration for %1 of %2 Tallyvox IDs: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 IDs are neither a remote nor a Mobivox ID and were skipped: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 registrations hold IDs that cannot be registered and were not written: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Synchronization complete. %n registrations were updated.</source>
        <translation>
            <numerusform>Synchronization complete. %n registration was updated.</numerusform>
            <numerusform>Synchronization complete. %n registrations were updated.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Synchronization finished with errors. %n registrations were updated.</source>
        <translation>
            <numerusform>Synchronization finished with errors. %n registration was updated.</numerusform>
            <numerusform>Synchronization finished with errors. %n registrations were updated.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Synchronization stopped. %n registrations were updated.</source>
        <translation>
            <numerusform>Synchronization stopped. %n registration was updated.</numerusform>
            <numerusform>Synchronization stopped. %n registrations were updated.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RemoteIDFileHandler</name>
    <message>
        <source>The remote ID %1 is not 8 or 12 hexadecimal digits.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The student ID is empty.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The student ID %1 holds a double quote or a line break, which the registration file cannot store.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RemovedClickerID</name>
    <message>
        <source>The remote ID %1 is not 8 to 12 hexadecimal digits.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Reports</name>
    <message>
        <source>No temporary folder for the report data: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the student information to be included in the reports.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remote ID or Mobivox ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the reports to be generated.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Overall Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unselect All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select the student information and report type(s) to be generated and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Destination Folder for Report File(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report File(s)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Report Files (*.xlsx)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Writing the reports...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: Error writing to disk (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the workbook could not be made (error %2, %3).
%4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some reports could not be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The report could not be opened:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ResultsPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes to Results settings do not apply to sessions you’ve held in the past.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiple choice results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Monochrome</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numeric results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Bar chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Histograms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of significant figures:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of bins:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show mean and standard deviation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short answer results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of significant characters:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correct answer display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>For questions with pre-assigned correct answers:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show correct answers when polling is stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide correct answers diplayed manually</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RollCallGUI</name>
    <message>
        <source>Dialog</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Explanation text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Group:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0/0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registered:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time remaining:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>00</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll Call Registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Register by pressing the %1-letter code shown in your box: unregister by pressing code &quot;DD&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The roll call&apos;s registrations could not be saved.
%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closing...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RollCallRegistrationPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In-class (roll call) registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display student:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name (Last name, First name)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Both Name and Student ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Display next group of students every:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Once a student registers in roll call:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student continues to be displayed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student is no longer displayed</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RosterImport</name>
    <message>
        <source>Import LMS Roster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a LMS Roster file to import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Text Files (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some lines of this file name no student and are left out of the roster:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roster File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Incorrect Roster File Format</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The roster file format chosen does not match the LMS selected in settings. Please check your file and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No file selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select a valid roster file and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error copying file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file %1 is larger than %2 MiB, more than any roster holds, and is not read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a regular file (a device or a pipe, for example) and is not read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Comma Separated Files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>RosterStudents</name>
    <message>
        <source>File %1 not found</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScoringPage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Changes to Scoring settings do not apply to sessions you’ve held in the past. You can make scoring adjustments to past sessions in the Gradebook.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Participation points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session participation points:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points are awarded all-or-nothing for the session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>To earn participation points students must respond to:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>100% of questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>all but one question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at least 75% of the questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at least 50% of the questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at least one question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Performance points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points for responding:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points for correct response:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Each question is worth the total of the point values.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit the total performance points earned in a session to a maximum of:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Screenshot</name>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unable to save screenshot.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SelectLanguage</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select Language:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The language could not be stored. It is used until the application is closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The language could not be saved for the next start, because %1 cannot be written. The next start asks for it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Whether to show the language selection at start-up could not be stored. It holds until the application is closed.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionListDialog</name>
    <message>
        <source>File %1 not found</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionPickList</name>
    <message>
        <source>None of the chosen sessions can be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n chosen session(s) cannot be read and will be left out.</source>
        <translation>
            <numerusform>%n chosen session cannot be read and will be left out.</numerusform>
            <numerusform>%n chosen sessions cannot be read and will be left out.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SessionRecord</name>
    <message>
        <source>no element</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the root element is not &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>invalid attribute name &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>document larger than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionReviewModel</name>
    <message>
        <source>The record of this session is damaged and cannot be read (%1): %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Multiple Choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numeric</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Long Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (Deleted)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The scores do not count &quot;%1&quot; as correct.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The scores still count &quot;%1&quot; as correct.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The scores do not give &quot;%1&quot; %2 points.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The answer &quot;%1&quot; is in no response row.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionScoringValues</name>
    <message>
        <source>100% of questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>all but one question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at least 75% of the questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at least 50% of the questions</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>at least one question</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionStatistics</name>
    <message>
        <source>Session Statistics</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Losses of Votes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vote Lost Between Sequence Numbers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Counted Votes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Received Votes after Polling Stopped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Received Votes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Received Vote History File</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionSummary</name>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Summary</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course Title:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of Students:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Number of Questions:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Date:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Time:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Class Average:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total Points Available:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete this session?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionTable</name>
    <message>
        <source>File Format:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Next</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Title</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Date</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionViewScoring</name>
    <message>
        <source>Done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session Scoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Participation:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Participants will earn</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>participation points when they</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>respond to</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Participation points are awarded all or nothing for each polling session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Performance:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points for responding</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points for correct response</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Total possible points per question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limit the total performance points earned in a session to:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SessionViewWindow</name>
    <message>
        <source>Response</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vote %</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Votes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Gradebook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loan Clicker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resume Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tallyvox Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete question.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View Chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View actual results chart from polling session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question Type:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Correct Answer:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Significant Figures:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undelete Question</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undelete question.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Significant Characters:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete this question? Deleting a question will permanently remove it along with all of the student data from the session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/downloads</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/videos</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>https://support.tallyvox.example/contact</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UserGuide.pdf</source>
        <extracomment>User guide filename</extracomment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Damaged session record</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session record cannot be edited because it is damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session record not changed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Question %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>[ Other Response ]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change not counted</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SettingsWidget</name>
    <message>
        <source>Course Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobivox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gradebook</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll Call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Polling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scoring</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base Display</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning: the course is not set yet. These settings will be stored only for this session.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The course settings could not be written to the course folder %1.
They are used for this session only.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SheetPrompt</name>
    <message>
        <source>Yes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StateCheckingBase</name>
    <message>
        <source>Disable and Continue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base Firmware May Require Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Try unplugging and plugging your base back in and try again. If you continue to see this message, you must update your firmware. Download the firmware updater from </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> or contact your school admin for assistance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base Firmware Update Required</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> website to download the firmware updater utility or contact your school admin for assistance.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobivox Network Connection Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was an error connecting to the network. If you continue, Mobivox will be temporarily disabled for the session and only students with physical clickers may vote.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobivox Session Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You must update your base firmware to run a Tallyvox session. Visit the </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There was an error initiating a Mobivox session. Verify your Mobivox settings or temporarily disable Mobivox and continue with the session. If you continue, only students with physical clickers may vote.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatePollingStopped</name>
    <message>
        <source>Mobivox Network Connection Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A network connection error occurred during polling for this question and some Mobivox votes may have been lost. Check your connection and re-poll this question if you have students using Mobivox.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OK</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StatusWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Status of the application and base</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base not connected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Initializing</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>StudentDetails</name>
    <message>
        <source>Student Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>First Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last Name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Email:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registered Tallyvox IDs:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Student</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Tallyvox ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this Tallyvox remote or Mobivox ID from your existing session data?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clicker ID will be removed from your roster when you save.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to delete this student from your roster? This action cannot be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The roster file could not be rewritten; the student stays.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The student was not found in the roster file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The student has been deleted from your roster.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The registrations are not loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session record %1 could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SyncLMS</name>
    <message>
        <source>Sync Roster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sync Scores</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The connection to the LMS was closed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 students sent, %3 not sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The LMS reported %1 issue(s).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The upload was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Logging in to the LMS is not available in this version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Validation Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 scores sent, %3 not sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 unconfirmed: sent, but the LMS did not confirm them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 grade item(s) created in the LMS.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 grade item(s) sent, but the LMS did not confirm them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 score(s) could not be sent: the student has no remote ID.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 student(s) had no score to send (0.00 or empty): nothing was sent for them.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 score(s) had nothing to send (0.00 or empty): the LMS keeps what it holds for them.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SyncProgress</name>
    <message>
        <source>Downloading roster from LMS server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This might take several minutes depending on the size of the roster and your connection speed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Received roster information, processing...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The roster could not be downloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uploading scores to LMS server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scores uploaded successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Received roster information, processing... - page %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student %1 Of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student roster downloaded successfully.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student %1 of %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Waiting for the LMS to confirm %n score(s) whose answer was lost</source>
        <translation>
            <numerusform>Waiting for the LMS to confirm %n score whose answer was lost</numerusform>
            <numerusform>Waiting for the LMS to confirm %n scores whose answers were lost</numerusform>
        </translation>
    </message>
    <message>
        <source>No scores to upload.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to upload scores.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Synchronize</name>
    <message>
        <source>Synchronize</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Synchronizing student Tallyvox remote and Mobivox registrations...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TallyvoxLite</name>
    <message>
        <source>TallyvoxLite main Toolbar</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning frequency ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Searching for a base...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Base found. Connecting...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll call</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Closing ...</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TallyvoxVariables</name>
    <message>
        <source>Tallyvox Base Firmware Utility</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Mobivox</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ledgero</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>www.tallyvox.com</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>http://%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TallyvoxWebBase</name>
    <message>
        <source>%1: Network or server error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A network or server error has occurred. The server cannot be reached.

Please check your internet connection and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Invalid Institution Zip/Postal Code</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please check the Institution ZIP/Postal Code entered; or contact support if you feel the information is correct but does not exist in the database.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TransmissionReport</name>
    <message>
        <source>Transmission Report</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>#</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transmission Issue</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LMS Course</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Tallyvox Session</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Student ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Score</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UnavailableChartView</name>
    <message>
        <source>The results chart cannot be shown.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UnregisteredClicker</name>
    <message>
        <source>Unregistered Clicker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unregistered Clicker:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TextLabel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign to student ID:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove Tallyvox ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Are you sure you want to remove this Tallyvox remote or Mobivox ID from your existing session data?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The clicker ID has been successfully removed from your roster.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The registrations are not loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The session record %1 could not be written.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateChangeNotes</name>
    <message>
        <source>Released on %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateDownloadManager</name>
    <message>
        <source>The update could not be downloaded: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server answered %1 %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update package arrived incomplete.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update package has no valid name.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update package is not offered over a secure connection (%1); it was not downloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update information gives no package size; the update was not downloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update package does not have the size the update information announced (%1 kB); it was not installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update package did not arrive within %1 seconds.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server could not be reached securely (its certificate was refused or it does not speak HTTPS): %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update information is damaged: it announces a size no update package can have. The update was not downloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was refused (%1), so the update was not downloaded.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateFailCritical</name>
    <message>
        <source>Try restore again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Manually</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred while restoring %1 to a previous version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can choose to try restore again or quit and manually download %1 from %2.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdateFailWarning</name>
    <message>
        <source>Try Again</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download Manually</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred during the update process.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You can choose to try again to update, cancel updating, or quit and download %1 manually.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdaterGUI</name>
    <message>
        <source>MB</source>
        <comment>MegaByte abbreviation</comment>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking for available updates ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your %1 software is up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A new version of %1 is available. 
Would you like to download it now?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Your class data and settings will not be overwritten and your current version will be archived to allow you to easily revert back if needed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 v%2 
This version of the software is the most current version at this time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Software Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates will replace your current version. 
Your class data and settings are not overwritten and you can choose to archive current version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Archive current version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software update error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An error occurred when trying to contact the update server.

Update canceled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Warning: not enough space on disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>More space is required to perform the update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Downloading ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Installing ...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Hide Details</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server&apos;s certificate was refused (%1), so nothing was downloaded from it. Please ask your system administrator about the server&apos;s certificate.

Update canceled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server&apos;s address was refused (it does not start with https://), so nothing was downloaded from it. Please ask your system administrator about the server&apos;s address.

Update canceled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update information is damaged: it announces a size no update package can have.

Update canceled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Release Date</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Size</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UpdaterLinux</name>
    <message>
        <source>The update package could not be unpacked; it was not installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update package unpacks to more than %1 MB, more than this update can need; it was not installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update package does not hold an application that can be installed safely; it was not installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>There is not enough free space on the disk to unpack the update package; it was not installed. Free some space and try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update package holds more than %1 files, more than this update can need; it was not installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update package holds more than %1 folders, more than this update can need; it was not installed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Software Update</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a folder cannot be opened</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1

What was found: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a program file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is missing or not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is not a file, a folder or a link</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 belongs to another user</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has a set-id bit</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 has another name (a hard link)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the link %1 leads out of the package</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No update can be installed in %1: nothing can be written there (%2). Nothing was downloaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No update can be installed in %1: its disk cannot rename folders (%2), which installing an update needs. Nothing was downloaded. To update the program, move its folder to another disk.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new version</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 did not start on this computer (%2). It was not installed: the version you have stays in place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it could not be run</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it did not report that it was up within %1 seconds</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it ended before it was up</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The folder %1 could not be moved to %2 (%3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 The new version was not installed: the version you have stays in place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 Until it can be, no version of the program is in its place.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update package holds names that differ only in capital and small letters, which the disk of %1 takes for one; it was not installed there. The version you have stays in place.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UploadCustomization</name>
    <message>
        <source>Upload Scores to LMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Customize your uploaded data.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Points Uploaded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>UploadSessionData</name>
    <message>
        <source>Upload Scores to LMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select the session(s) to upload.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upload Session Data</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No session data to upload</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No session selected to upload</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VoteConstantsQt</name>
    <message>
        <source>Multiple
Choice</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Numeric</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Short
Answer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Long
Answer</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VoteControlWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Switch on/off the display of histogram window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide histogram window</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Show or hide the vote histograms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start and stop vote polling</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start and stop vote polling button</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AP mode</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>View toolbar options</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>VoteSessionStackExporter</name>
    <message>
        <source>Error writing to disk</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&lt;div&gt;Unable to save session data.&lt;/div&gt;&lt;div&gt;Chances are that:&lt;ul&gt;&lt;li&gt;you do not have permission to write to the disk,&lt;/li&gt;&lt;li&gt;the disk is full,&lt;/li&gt;&lt;li&gt;or the file is in use by another application.&lt;/li&gt;&lt;/ul&gt;&lt;/div&gt;&lt;div&gt;File: %1&lt;/div&gt;&lt;br /&gt;&lt;div&gt;Please change your tallyvox folder location or check with your system administrator.&lt;/div&gt;&lt;br /&gt;&lt;div&gt;Tallyvox must now close.&lt;/div&gt;&lt;br /&gt;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WebRegistration</name>
    <message>
        <source>Synchronize Web Registrations</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Accept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignore All</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ignore</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roster</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The remote or Mobivox ID #%1 was registered online to the name(s) in the yellow box and may match a student in your roster. Please match the student(s) in the Registration (yellow) box on the left below with the correct student in the Roster list on the right and click Accept.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WindowLibraries</name>
    <message>
        <source>%1 is missing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 lacks the function %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>XmlGuard</name>
    <message>
        <source>document type declarations are not accepted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>entity references are not accepted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>elements nested deeper than %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>document larger than %1 bytes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>clsSession</name>
    <message>
        <source>The session record was not changed: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>question %1 has no response &quot;%2&quot;.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it is no longer in the course folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has no question %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>it has no numeric answer to question %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Session %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be marked correct: the session record separates correct answers with &quot;|&quot;. Give its response points instead.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another program keeps changing it. Try again in a moment.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>%1: a part of the application is missing or damaged.

%2

Install the application again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Results Chart</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The results chart cannot be shown</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Roll Call Registration</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The roll call cannot start</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
