// Runs inside the program's script before it starts: the game's own files live in /save, kept in the
// browser's IndexedDB. They are read back before the program starts, and written whole whenever the program
// says one of them changed (after every save of the game, the hints or a setting).
//
// A write to IndexedDB takes tens of milliseconds and does not finish when the page is being closed, so what
// the leave saves (the crash marker "Off", the last saved game) is also put in localStorage, whose writes are
// done at once, and laid over the IndexedDB copy at the next visit. Without any storage the game still plays,
// from memory, and the page says that its progress will not be kept.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.preRun = Module.preRun || [];

(function () {
    var kLeaveKey = 'critterbet-leave';
    var kMostKept = 256 * 1024; // a bigger file (a photo) was written long before the leave
    var stored = false;         // /save is kept in IndexedDB
    var lastWriteWorked = null; // null before the first write
    var appliedLeave = null;    // the stamp of the leave's files laid over the storage at the start

    function trouble(kind, error) {
        console.warn('critterbet: the browser storage failed (' + kind + '):', error);
        Module.cbStorageError = String(error);
        if (Module.cbStorageTrouble) Module.cbStorageTrouble(kind);
    }

    function local() {
        try {
            return window.localStorage || null;
        } catch (error) { // site data blocked: even the property throws
            return null;
        }
    }

    function filesBelow(folder, out) {
        FS.readdir(folder).forEach(function (name) {
            if (name === '.' || name === '..') return;
            var path = folder + '/' + name;
            var mode = FS.stat(path).mode;
            if (FS.isDir(mode)) filesBelow(path, out);
            else if (FS.isFile(mode)) out.push(path);
        });
        return out;
    }

    function asText(bytes) {
        var text = '';
        for (var at = 0; at < bytes.length; at += 8192)
            text += String.fromCharCode.apply(null, bytes.subarray(at, at + 8192));
        return text;
    }

    function asBytes(text) {
        var bytes = new Uint8Array(text.length);
        for (var i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i) & 255;
        return bytes;
    }

    // The files as they are now, into localStorage at once: the page is hidden or going away.
    Module.cbKeepForLeave = function () {
        var storage = local();
        if (!stored || !storage) return;
        try {
            var files = {};
            filesBelow('/save', []).forEach(function (path) {
                if (/\/general\.txt$/i.test(path)) return; // the event log: long, and not progress
                var bytes = FS.readFile(path);
                if (bytes.length <= kMostKept) files[path] = asText(bytes);
            });
            storage.setItem(kLeaveKey, JSON.stringify({ stamp: Date.now() + ':' + Math.random(), files: files }));
        } catch (error) {
            console.warn('critterbet: the files could not be kept for the next visit', error);
        }
    };
    // The page is seen again: what the hide kept is out of date from now on.
    Module.cbForgetLeave = function () {
        var storage = local();
        try {
            if (storage) storage.removeItem(kLeaveKey);
        } catch (error) {
            console.warn('critterbet: localStorage', error);
        }
    };

    function layLeaveOver() {
        var storage = local();
        var text = null;
        try {
            text = storage && storage.getItem(kLeaveKey);
        } catch (error) {
            return;
        }
        if (!text) return;
        try {
            var leave = JSON.parse(text);
            Object.keys(leave.files).forEach(function (path) {
                FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
                FS.writeFile(path, asBytes(leave.files[path]));
            });
            appliedLeave = leave.stamp;
        } catch (error) {
            console.warn('critterbet: the files kept at the last leave could not be read back', error);
            storage.removeItem(kLeaveKey);
        }
    }

    // Once the storage holds what the leave kept, localStorage's copy goes (unless a newer leave replaced it).
    function leaveStored() {
        if (appliedLeave === null) return;
        var storage = local();
        try {
            var text = storage && storage.getItem(kLeaveKey);
            if (text && JSON.parse(text).stamp === appliedLeave) storage.removeItem(kLeaveKey);
        } catch (error) {
            console.warn('critterbet: localStorage', error);
        }
        appliedLeave = null;
    }

    Module.preRun.push(function () {
        ENV.XDG_DATA_HOME = '/save';
        FS.mkdir('/save');
        var database = null;
        try {
            database = window.indexedDB || null;
        } catch (error) {
            database = null;
        }
        if (!database) {
            trouble('unavailable', 'this browser offers no IndexedDB');
            return; // /save stays in memory
        }
        FS.mount(IDBFS, {}, '/save');
        addRunDependency('critterbet-storage');
        FS.syncfs(true, function (error) {
            if (error) {
                trouble('unavailable', error);
                lastWriteWorked = false; // said once: a failing write does not say it again
            }
            stored = true;
            layLeaveOver();
            removeRunDependency('critterbet-storage');
            if (appliedLeave !== null) Module.cbPersist();
        });
    });

    var writing = false;
    var again = false;
    // Writes the folder to IndexedDB; a request while a write is under way makes one more write after it.
    Module.cbPersist = function () {
        if (!stored) return;
        if (writing) {
            again = true;
            return;
        }
        writing = true;
        FS.syncfs(false, function (error) {
            writing = false;
            Module.cbPersisted = (Module.cbPersisted || 0) + 1;
            if (error) {
                // Said when the storage stops working, not at every save after that.
                if (lastWriteWorked !== false) trouble('write', error);
                lastWriteWorked = false;
            } else {
                lastWriteWorked = true;
                leaveStored();
            }
            if (again) {
                again = false;
                Module.cbPersist();
            }
        });
    };
    Module.cbPersistPending = function () {
        return writing || again;
    };
})();
