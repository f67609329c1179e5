// Greeting: a cloud application written in the English keywords.
var presses = 0

// Entry function
function _initial()
    sendtextmsg("Hello, Lumivaret!")
end

// Runs when the main button is pressed
function _mainbutton()
    presses++
    sendtextmsg(greet("friend") & " #" & presses)
end

function greet(name)
    if (strlen(name) == 0)
        return "Hello!"
    end
    return "Hello, " & name & "!"
end
