// The Lumora panel as a box on the classic edit screen (where a site turns
// the block editor off): the title box's title, the chosen tags found or
// made through the REST API, then put into the classic Tags box, which
// WordPress's own form saves with the post.
( function ( wp, settings, $ ) {
	'use strict';
	const { panel } = settings;
	const { createElement: h } = wp.element;
	const { LumoraPanel, postAnswer, toSite } = panel;
	const titleBox = () => document.getElementById( 'title' );
	const post = () =>
		Number( document.getElementById( 'post_ID' )?.value ?? 0 );
	// The Tags box's own delimiter, as it splits what is typed into it:
	// WordPress's own string (a Persian site's may be "٬"), not the plugin's.
	// eslint-disable-next-line @wordpress/i18n-text-domain
	const delimiter = wp.i18n._x( ',', 'tag delimiter' ) || ',';

	// The tagger reads the title box; the Tags box holds names, not ids, so
	// the post reads as without tags, and the update puts the names of
	// Lumora's tags, as the site spells them, into the box.
	const editor = {
		post,
		focusTitle: () => titleBox()?.focus(),
		send( request ) {
			if (
				request.step === 'read-post' ||
				request.step === 're-read-post'
			) {
				return postAnswer( post(), titleBox()?.value ?? '', [] );
			}
			if ( request.step === 'update-post' ) {
				const box = $( '#post_tag' );
				box.find( 'input.newtag' ).val(
					request.names.join( delimiter )
				);
				window.tagBox.flushTags( box, false, 1 );
				return postAnswer(
					post(),
					titleBox()?.value ?? '',
					request.tags
				);
			}
			return toSite( request );
		},
	};

	const root = document.getElementById( 'lumora-classic' );
	const panelElement = h( LumoraPanel, { editor } );
	if ( wp.element.createRoot ) {
		wp.element.createRoot( root ).render( panelElement );
	} else {
		wp.element.render( panelElement, root );
	}
} )( window.wp, window.lumoraTags, window.jQuery );
