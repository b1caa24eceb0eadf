// Opens the web channel and publishes the program's object as window.nativeObject. Calls into the
// page arrive as window.nativeInterceptCallback(json); a page replaces the default one below.
(function () {
    if (typeof window.nativeInterceptCallback !== "function") {
        window.nativeInterceptCallback = function (info) { window.nativeLastCallback = info; };
    }
    function open() {
        if (typeof qt === "undefined" || !qt.webChannelTransport) {
            return;
        }
        new QWebChannel(qt.webChannelTransport, function (channel) {
            window.nativeObject = channel.objects.nativeObject;
            var ready = document.createEvent("Event");
            ready.initEvent("nativeObjectReady", true, true);
            document.dispatchEvent(ready);
        });
    }
    open();
})();
