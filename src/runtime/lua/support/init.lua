-- Loads the support scripts and makes them global: Frame, Timer, Coroutine.
Frame = require("support.frame")
Timer = require("support.timer")
Coroutine = require("support.coroutine")
return Frame
