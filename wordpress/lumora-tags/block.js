// The Lumora panel in the block editor's document sidebar: the editor's
// title, and the chosen tags found or made through the REST API and put on
// the post after its own (the editor saves them with the post).
( function ( wp, settings ) {
	'use strict';
	const { panel } = settings;
	const { createElement: h, useEffect } = wp.element;
	const { select, dispatch } = wp.data;
	const { LumoraPanel, postAnswer, toSite } = panel;

	// The post as the editor holds it: the tagger reads its title and tags
	// there, and its update becomes the editor's edit, saved with the post.
	const post = () => select( 'core/editor' ).getCurrentPostId();
	const held = () =>
		postAnswer(
			post(),
			select( 'core/editor' ).getEditedPostAttribute( 'title' ) || '',
			select( 'core/editor' ).getEditedPostAttribute( 'tags' ) || []
		);
	const editor = {
		post,
		focusTitle: () => {
			// The post is drawn in the editor's own frame since WordPress 6.3,
			// for most themes; on the page before.
			const canvas =
				document.querySelector( 'iframe[name="editor-canvas"]' )
					?.contentDocument ?? document;
			const box = canvas.querySelector(
				'.editor-post-title__input, .wp-block-post-title'
			);
			if ( box ) {
				box.focus();
			}
		},
		send( request ) {
			if (
				request.step === 'read-post' ||
				request.step === 're-read-post'
			) {
				return held();
			}
			if ( request.step === 'update-post' ) {
				dispatch( 'core/editor' ).editPost( { tags: request.tags } );
				return held();
			}
			return toSite( request );
		},
	};

	// The panel is open the first time a user meets it; after that, as they
	// left it.
	function OpenOnce() {
		useEffect( () => {
			const name = 'lumora-tags/lumora';
			if ( select( 'core/preferences' ).get( 'lumora-tags', 'shown' ) ) {
				return;
			}
			// The editor's own store since 6.5; the edit-post one before.
			const store = select( 'core/editor' ).isEditorPanelOpened
				? 'core/editor'
				: 'core/edit-post';
			if ( ! select( store ).isEditorPanelOpened( name ) ) {
				dispatch( store ).toggleEditorPanelOpened( name );
			}
			dispatch( 'core/preferences' ).set( 'lumora-tags', 'shown', true );
		}, [] );
		return null;
	}

	// The document sidebar's slot: the editor's since 6.6, edit-post's before.
	const DocumentPanel =
		wp.editor?.PluginDocumentSettingPanel ??
		wp.editPost.PluginDocumentSettingPanel;
	wp.plugins.registerPlugin( 'lumora-tags', {
		render: () =>
			h(
				wp.element.Fragment,
				null,
				h( OpenOnce ),
				h(
					DocumentPanel,
					{
						name: 'lumora',
						title: panel.title,
						className: 'lumora-tags-panel',
					},
					h( LumoraPanel, { editor } )
				)
			),
	} );
} )( window.wp, window.lumoraTags );
