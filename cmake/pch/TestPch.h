// Precompiled for the test programs: the GUI set plus GoogleTest and QTest.
#pragma once
#include "GuiPch.h"
#include <QTest>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
