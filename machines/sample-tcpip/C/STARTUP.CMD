@ECHO OFF
REM Programs started with the system
START /MIN C:\KADE\MONITOR.CMD
EXIT
