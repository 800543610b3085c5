/*
 * Checks the about window as a job display: a job started before Ready shows the window until it
 * ends, while one started after Ready only sets the caption and stays hidden until its progress's
 * second value goes past 250.
 */
#include "core/ui/frm_vj_about.h"

#include <gtest/gtest.h>

namespace {

TEST(TfrmVJAbout, JobsShowTheWindowBeforeReadyAndOnlyCaptionAfter) {
    TfrmVJAbout about;
    about.JobStart(QStringLiteral("Loading Library"), true);
    EXPECT_TRUE(about.isVisible());
    EXPECT_EQ(about.StepCount(), 1);
    about.JobEnd();
    EXPECT_FALSE(about.isVisible());

    about.JobStart(QStringLiteral("Scanning"), false);  // after Ready: the caption only
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.StepCount(), 1);
    EXPECT_EQ(about.Caption(), QStringLiteral("Scanning"));
    about.JobProgress(1, 250);
    EXPECT_FALSE(about.isVisible());
    about.JobProgress(1, 251);  // a long job shows itself
    EXPECT_TRUE(about.isVisible());
}

}  // namespace
